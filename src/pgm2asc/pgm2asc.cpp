#include "pgm2asc/pgm2asc.h"

// Placeholder until the passes land: the page is read, nothing is recognised.
int pgm2asc_main(job* j) {
    (void)j;
    return 0;
}
