// The image record and bounds-checked pixel access with mark bits.
//
// The top five bits of a pixel byte are its grey value (0 black .. 248
// white); the low three bits are scratch marks of the passes.  Reads outside
// the image give white without marks and writes there are ignored, so passes
// may probe freely around a component.
#pragma once

constexpr int TREE_ARRAY_SIZE = 1024;

struct pix {
    unsigned char* pixels = nullptr;  // width * height bytes, row by row from the top
    int width = 0;
    int height = 0;
    int bpp = 0;  // bytes per pixel: always 1 here (readers convert colour to grey)
};

// Grey value with the marks cleared, 248 outside; the smoothing read while
// the job's nrun is positive.
int read_pixel(pix* p, int x, int y);
// The three mark bits, 0 outside.
int read_marks(pix* p, int x, int y);
// byte = (byte & and_mask) | or_mask inside the image; nothing outside.
void change_pixel(pix* p, int x, int y, int and_mask, int or_mask);
// The 3x3 smoothing read driven by the pattern tree (inside the image only).
int read_pixel_filtered(pix* p, int x, int y);
// Inserts the rest of a nine-value pattern from position i below node n.
void tree_insert(unsigned char* tree, const int* pattern, int i, int n);
