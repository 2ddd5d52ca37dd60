// The options every process of a sanitizer build starts with, whatever
// environment its parent hands it: stop at the first report, and write each
// report into the build folder's sanitizer-reports/ (one file per process)
// instead of standard error. A helper process that dies of a report is, to its
// caller, only a helper that failed, and some tests expect helpers to fail;
// the check script reads that folder after the run, so no report is lost in a
// caller's handling of a child's standard error. ASAN_OPTIONS, UBSAN_OPTIONS
// and LSAN_OPTIONS in the environment still add to or override these.

#ifndef FILMIKORTISTO_SANITIZER_REPORTS
#error "FILMIKORTISTO_SANITIZER_REPORTS names the folder the reports are written to"
#endif

#define REPORT_FILE "log_path=" FILMIKORTISTO_SANITIZER_REPORTS "/report"

extern "C" {

// An executable adds options of its own by defining this (the Access reader
// bounds its memory through the sanitizer's allocator). AddressSanitizer and
// UndefinedBehaviorSanitizer share their common options, and the second one
// read wins, so both strings end with these.
__attribute__((weak)) const char *filmikortisto_sanitizer_options()
{
    return "";
}

namespace {

// Called while the sanitizer starts, before anything else may run: no library
// calls, a plain copy into a static buffer.
const char *withOwnOptions(char (&options)[1024], const char *base)
{
    const char *parts[] = {base, ":", filmikortisto_sanitizer_options()};
    unsigned length = 0;
    for (const char *part : parts)
        for (; part && *part && length + 1 < sizeof options; ++part)
            options[length++] = *part;
    options[length] = '\0';
    return options;
}

} // namespace

__attribute__((used, visibility("default"))) const char *__asan_default_options()
{
    static char options[1024];
    return withOwnOptions(options, "halt_on_error=1:abort_on_error=1:detect_leaks=1:" REPORT_FILE);
}

__attribute__((used, visibility("default"))) const char *__ubsan_default_options()
{
    static char options[1024];
    return withOwnOptions(options, "halt_on_error=1:abort_on_error=1:print_stacktrace=1:" REPORT_FILE);
}

__attribute__((used, visibility("default"))) const char *__lsan_default_options()
{
    return "print_suppressions=0:suppressions=" FILMIKORTISTO_LSAN_SUPPRESSIONS;
}
}
