#pragma once
// What the title screen's menu says and what it does share: the online forms'
// headings, explanations and actions, and which items are text fields.
#include "title/title_menu.h"

// One form of PLAY ONLINE.
struct FormWords {
    TitleItem form;
    TitleAction action;
    const char* heading;
    const char* about;
    const char* go;
};

// The words of the form that this item of PLAY ONLINE opens.
const FormWords& formWordsOf(TitleItem form);

bool isTextField(TitleItem item);
