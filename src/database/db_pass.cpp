// The database step of the recognition pass, run by the driver while the
// per-box recognition pass is not there (see db_pass.h).
#include "database/db_pass.h"

#include "core/box.h"
#include "core/list.h"
#include "database/database.h"

int db_recognition_call_point(job* j) {
    int unknown = 0;
    for (list_walk w(&j->box_list); w.more(); w.next()) {
        box* b = static_cast<box*>(w.data());
        if (b->c == PICTURE) continue;
        std::uint16_t code = b->c;
        if (code == UNKNOWN || b->numac == 0 || b->weights[0] < j->certainty) code = ocr_db(j, b);
        if (code == UNKNOWN) ++unknown;
    }
    return unknown;
}
