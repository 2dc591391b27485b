// The job record's lifecycle: the global pointer to the current job, its
// initialisation before option parsing and its release after printing.
#include "main/job.h"

#include <cstdlib>

#include "core/box.h"
#include "database/database.h"

job* current_job = nullptr;

void job_init(job* j) {
    j->input_name = "-";
    j->page.pixels = nullptr;
    j->work_image.pixels = nullptr;
    j->work_image.width = 0;
    j->work_image.height = 0;
    j->nrun = 0;
    list_setup(&j->db_list);
    list_setup(&j->box_list);
    list_setup(&j->result_lines);
    j->text_lines.num = 0;
    j->text_lines.dy = 0;
    j->text_lines.dx = 0;  // "no slope known" until the rotation pass sets it
    j->avX = 5;
    j->avY = 8;
    j->sumX = 0;
    j->sumY = 0;
    j->nC = 0;
    j->thresholdValue = 0;
    j->spacewidth = 0;
    j->mode = 0;
    j->dust_size = -1;
    j->digits_only = 0;
    j->verbose = 0;
    j->output_format = UTF8;
    j->charlist = "_";
    j->db_path = nullptr;
    j->char_filter = nullptr;
    j->certainty = 95;
    j->unknown_string = "_";
    j->page_number = 1;
    j->classifier_asked = 0;
    j->classifier_named = 0;
}

void job_free(job* j) {
    // The pipeline lets work_image share the page's pixels: release them once.
    if (j->work_image.pixels == j->page.pixels) j->work_image.pixels = nullptr;
    free_db(j);
    list_clear_with_data(&j->box_list, box_free_data);
    std::free(j->page.pixels);
    j->page.pixels = nullptr;
    std::free(j->work_image.pixels);
    j->work_image.pixels = nullptr;
}
