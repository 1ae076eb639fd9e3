#pragma once
// The background field: a fixed map of brightness, built once at start-up and
// swept onto the screen a few lines at a time.
#include "core/geometry.h"

#include <cstdint>

constexpr int fieldCellBytes = 3;
constexpr int fieldColumnBytes = screenHeight * fieldCellBytes;

// 1024 columns of 768 three-byte cells, stored column by column; byte 2 of a
// cell is its intensity, bytes 0 and 1 stay 0.
struct FieldMap {
    uint8_t cells[screenWidth * fieldColumnBytes];

    uint8_t intensity(int x, int y) const { return cells[x * fieldColumnBytes + y * fieldCellBytes + 2]; }
    void setIntensity(int x, int y, uint8_t value) { cells[x * fieldColumnBytes + y * fieldCellBytes + 2] = value; }
};

extern FieldMap fieldMap;

// 0: the swept lines travel towards the centre; 1: away from it.
extern int32_t sweepReversed;

// The intensity at a pixel; 0 for a pixel off the screen, so such a spot never looks brightest.
uint8_t fieldSample(int x, int y);

// Computes the field: a bright ring around the centre and a bright border.
void buildField();

// Repaints one line in sixteen of each quarter of the screen from the field,
// and every 256 frames draws a new colour mask and turns the sweep around.
void sweepField();
