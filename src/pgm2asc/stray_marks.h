// Marks that are not marks: after recognition, small boxes read as
// punctuation (. , ' ` -) that are scanner dust or a piece broken off a
// letter are taken off the line, so that they print neither as a mark nor
// as a word gap.
//
//   - A piece of the next letter: the mark lies over that letter's left
//     edge (its middle inside the letter's columns), within the letter's
//     rows.  Thin joins of a serif break on noisy scans (the foot of a
//     Times s), and the piece is read as a comma in front of the letter.
//     A real mark never reaches into the letter after it: a full stop or
//     comma tucked under an overhanging arm (T., y,) lies under the letter
//     before it, and opening quotes stand clear of their letter.  Likewise
//     a small box wholly inside the upper half of the letter before it
//     (the broken-off top terminal of an s); a full stop under an arm lies
//     in the lower half.  The piece is merged into the letter, which keeps
//     its reading.
//   - Dust: the mark holds far less ink than the page's own full stops,
//     measured against the x-height of each one's line so that a smaller
//     size on the same page compares fairly.  The stops are measured from
//     sentence stops and word commas, with a dot of the stroke width as
//     the floor; where a stop would hold only a few pixels (small print,
//     low resolutions) nothing is called dust.  Quotes no taller
//     than wide, and full stops or commas out of their place (wholly below
//     the base line, a full stop up in the x-height band), are dust when
//     lighter than a full stop.  A dot accent far lighter than a full
//     stop (a speck glued onto an e, a, c, o ...) is taken off its letter.
//   - A slash of comma size where a comma sits (from below the middle of
//     the x-height band down past the base line) is read as the comma that
//     the rules gave as its second reading.  A full stop reading that is
//     tall and reaches below the base line is the comma the rules
//     offered; a comma reading that is a dot on the base line is a full
//     stop.
#pragma once

#include "main/job.h"

// Works on j's box list (sorted by line and column).  Returns the number
// of boxes taken off, and of letters whose speck accent was taken off.
int remove_stray_marks(job* j);
