#pragma once
// What the title screen's menu says and what it does share: the online forms'
// headings, explanations and actions, which items are text fields, and text in
// the font's capitals.
#include "title/title_menu.h"

#include <string>
#include <string_view>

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

// The text with its small letters made capitals.
std::string capitals(std::string_view text);
