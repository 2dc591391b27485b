// The entry function: one job per image of the input stream, from the
// command line through reading, recognition and printing to freeing.
#include "main/entry.h"

#include <sys/time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/error.h"
#include "database/database.h"
#include "image/pcx.h"
#include "image/pnm.h"
#include "layout/document_frame.h"
#include "layout/result_line.h"
#include "main/options.h"
#include "main/text_output.h"
#include "main/version.h"
#include "pgm2asc/pgm2asc.h"

namespace {

constexpr const char* usage_text =
    " using: tarn [options] pnm_file_name  # use - for stdin\n"
    " options (see tarn manual pages for more details):\n"
    " -h, --help\n"
    " --version - print name and version\n"
    " -i name   - input image file (pnm,pgm,pbm,ppm,pcx,...)\n"
    " -o name   - output file  (redirection of stdout)\n"
    " -e name   - logging file (redirection of stderr)\n"
    " -x name   - progress output to fifo (see manual)\n"
    " -p name   - database path including final slash (default is ./db/)\n"
    " -f fmt    - output format (ISO8859_1 TeX HTML XML UTF8 ASCII hocr tsv alto)\n"
    " -l num    - threshold grey level 0<160<=255 (0 = autodetect)\n"
    " -d num    - dust_size (remove small clusters, -1 = autodetect)\n"
    " -s num    - spacewidth/dots (0 = autodetect)\n"
    " -v num    - verbose (see manual page)\n"
    " -c string - list of chars (debugging, see manual)\n"
    " -C string - char filter (ex. hexdigits: 0-9A-Fx, only ASCII)\n"
    " -m num    - operation modes (bitpattern, see manual)\n"
    " -a num    - value of certainty (in percent, 0..100, default=95)\n"
    " -u string - output this string for every unrecognized character\n"
    " examples:\n"
    "\ttarn -m 4 text1.pbm                   # do layout analyzis\n"
    "\ttarn -m 130 -p ./database/ text1.pbm  # extend database\n"
    "\tdjpeg -pnm -gray text.jpg | tarn -    # use jpeg-file via pipe\n"
    "\n";

// The build line of the verbose run header.
void print_build_line() {
    std::fputs("# compiled: " __DATE__, stderr);
#if defined(__GNUC__)
    std::fprintf(stderr, " GNUC-%d", __GNUC__);
    std::fprintf(stderr, ".%d", __GNUC_MINOR__);
#endif
#if defined(__VERSION__)
    std::fputs(" version " __VERSION__, stderr);
#endif
    std::fputc('\n', stderr);
}

void print_run_header(job* j) {
    print_banner(BANNER_ONLY);
    print_build_line();
    std::fprintf(stderr,
                 "# options are: -l %d -s %d -v %d -c %s -m %d -d %d -n %d -a %d -C \"%s\"\n",
                 j->thresholdValue, j->spacewidth, j->verbose, j->charlist ? j->charlist : "",
                 j->mode, j->dust_size, j->digits_only, j->certainty,
                 j->char_filter ? j->char_filter : "");
    std::fprintf(stderr, "# file: %s\n", j->input_name);
    std::fputs("# using unicode\n", stderr);
    gettimeofday(&j->start_time, nullptr);
}

void print_elapsed_time(const timeval& start) {
    timeval end{};
    gettimeofday(&end, nullptr);
    long seconds = end.tv_sec - start.tv_sec;
    long micros = end.tv_usec - start.tv_usec;
    if (micros < 0) {
        micros += 1000000;
        seconds--;
    }
    std::fprintf(stderr, "Elapsed time: %d:%02d:%3.3f.\n", static_cast<int>(seconds / 60),
                 static_cast<int>(seconds % 60), micros / 1000.0);
}

int free_line(void* line) {
    std::free(line);
    return 0;
}

// Reads the next image of the input into the job's page; the result is
// readpgm's: 1 another image follows, 0 the last one, negative none.
int read_page(job* j) {
    if (std::strstr(j->input_name, ".pcx")) {
        read_pcx_image(j->input_name, &j->page, j->verbose);
        return 0;  // a PCX file holds exactly one image
    }
    return readpgm(j->input_name, &j->page, j->verbose);
}

// The frame around the pages of a run: opened before the first page is
// printed, closed after the last (document_frame.h).
struct document_state {
    bool open = false;
    bool several = false;
    int format = UTF8;
};

void close_document(const document_state& doc) {
    if (doc.open) std::fputs(document_tail(doc.format, doc.several).c_str(), stdout);
}

// One image: read, recognise, print.  Returns the reader's result.
int process_image(job* j, document_state& doc) {
    const int more = read_page(j);
    if (more < 0) return more;
    pgm2asc_main(j);
    if (j->verbose) print_elapsed_time(j->start_time);
    if (!doc.open) {
        doc = {true, more == 1, j->output_format};
        std::fputs(document_head(*j, doc.several).c_str(), stdout);
    }
    print_result(j);
    text_output_page_done();
    return more;
}

}  // namespace

void print_banner(int flags) {
    std::fprintf(stderr, " Optical Character Recognition --- %s %s 20090329\n", tarn_name, tarn_version);
    std::fputs(" Reads a scanned page (PNM, PCX or other formats through converters)\n"
               " and writes the recognised text on standard output.\n",
               stderr);
    if (flags & BANNER_WITH_HINT) std::fputs(" use option -h for help\n", stderr);
}

void print_usage() {
    print_banner(BANNER_ONLY);
    std::fputs(usage_text, stderr);
    fatal(0);
}

void print_version() {
    std::printf("%s %s\n", tarn_name, tarn_version);
    fatal(0);
}

void print_result(job* j) {
    const char* line;
    for (int n = 0; (line = get_result_line(j, n)) != nullptr; n++) {
        std::fputs(line, stdout);
        if (j->output_format == HTML) std::fputs("<br />", stdout);
        if (j->output_format != XML) std::fputc('\n', stdout);
    }
    list_clear_with_data(&j->result_lines, free_line);
}

int tarn_main(int argc, char** argv) {
    job j;
    current_job = &j;
    // Unbuffered, so that text, diagnostics (also with -e -) and progress
    // lines reach a shared stream in the order they were written.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    job_init(&j);
    if (argc <= 1) {
        print_banner(BANNER_WITH_HINT);
        return 0;
    }
    bool first_image = true;
    int page_number = 1;
    document_state doc;
    for (;;) {
        int more;
        try {
            parse_options(&j, argc, argv, first_image);
            j.page_number = page_number;
            if (j.verbose) print_run_header(&j);
            more = process_image(&j, doc);
        } catch (const fatal_error&) {
            job_free(&j);  // nothing is left behind for a leak checker
            // The pages already written stay one complete document.
            close_document(doc);
            throw;
        }
        job_free(&j);
        // No image at all (an empty input, a text file, a PDF the converter
        // could not read) is a failure that a script must be able to see.
        // A stream that ends in garbage after some pages has delivered
        // their text: that run succeeds, unless the converter that wrote
        // the stream failed (a truncated or corrupt file), which is told
        // after the pages it delivered.
        if (more != 1) {
            close_document(doc);
            const bool converter_failed = pnm_report_converter_failure();
            return converter_failed || learned_answers_lost() || (more < 0 && first_image) ? 1 : 0;
        }
        first_image = false;
        page_number++;
        job_init(&j);
    }
}
