// The names of the codes the shape probes take: the colour of a run, the
// direction of a walk, the action of a guided walk and the colour masks of
// a rectangle test.  Every rule member and measure spells them so, in
// place of bare numbers.
#pragma once

// Colours of a run (run_length).
constexpr int WHITE = 0;
constexpr int BLACK = 1;

// Directions of a run and actions of a guided walk (run_length, guided_walk).
constexpr int UP = 1;
constexpr int DOWN = 2;
constexpr int RIGHT = 3;
constexpr int LEFT = 4;
constexpr int STOP = 7;  // guided_walk only

// Colour masks of rect_colours: the result holds the bit of each colour
// present in the rectangle.
constexpr int ANY_BLACK = 1;
constexpr int ANY_WHITE = 2;
