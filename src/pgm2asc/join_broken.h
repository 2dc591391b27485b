// Letters that a faint stroke or a scan drop-out cut into two upright
// halves: joined again when the rules read the two together as a letter
// and cannot read the halves as letters.
#pragma once

#include "image/pix.h"

int join_broken_halves(pix* page);
