// Access to the finished output lines of a job.
#include "layout/result_line.h"

const char* get_result_line(job* j, int n) {
    if (!j || n < 0) return nullptr;
    for (element* e = j->result_lines.head.next; e && e != &j->result_lines.tail; e = e->next) {
        if (n-- == 0) return static_cast<const char*>(e->data);
    }
    return nullptr;
}
