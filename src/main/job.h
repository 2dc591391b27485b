// The job record: everything about the processing of one page image.
#pragma once

#include <sys/time.h>

#include "core/list.h"
#include "image/pix.h"
#include "layout/text_lines.h"

// Output forms of -f.
constexpr int ISO8859_1 = 0;
constexpr int TeX = 1;
constexpr int HTML = 2;
constexpr int XML = 3;
constexpr int SGML = 4;
constexpr int UTF8 = 5;
constexpr int ASCII = 6;
// Word-level forms for other programs: hOCR, tesseract's TSV, ALTO.
constexpr int HOCR = 7;
constexpr int TSV = 8;
constexpr int ALTO = 9;

struct job {
    const char* input_name;
    pix page;
    timeval start_time;
    pix work_image;
    int nrun;
    list db_list;
    list box_list;
    list result_lines;
    text_line_record text_lines;
    int avX, avY;
    int sumX, sumY, nC;
    int thresholdValue;
    int spacewidth;
    int mode;
    int dust_size;
    int digits_only;
    int verbose;
    int output_format;
    const char* charlist;
    const char* db_path;
    const char* char_filter;
    int certainty;
    const char* unknown_string;
    int page_number;  // the image's place in its input stream, from 1
    // Boxes the trained classifier was asked about on this page, and those
    // it named with certainty.
    int classifier_asked, classifier_named;
};

// The job being processed; set once by the entry point.
extern job* current_job;

void job_init(job* j);
void job_free(job* j);
