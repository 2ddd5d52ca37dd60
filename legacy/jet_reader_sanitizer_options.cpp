// The Access reader's memory bound in builds with AddressSanitizer, part of
// the reader executable only.

#include "jet_reader_status.h"
#include "sanitizer_build.h"

#ifdef FILMIKORTISTO_ADDRESS_SANITIZER
// AddressSanitizer reserves terabytes of address space for itself, so the
// address-space bound cannot be used under it. Its allocator bounds the memory
// instead: past this size the sanitizer ends the reader with the over-limit
// status, as the address-space bound does. (Failing every allocation past a
// soft limit instead makes glib's out-of-memory message recurse until the
// stack overflows.) The sanitizer's one-line notice is the bound at work,
// which the check script expects; any other report still fails the run. The
// sanitizer build adds these to the options every executable starts with
// (tests/sanitizers/sanitizer_defaults.cpp).
static_assert(static_cast<int>(legacy::ReaderStatus::OverLimit) == 10);
extern "C" const char *filmikortisto_sanitizer_options()
{
    return "hard_rss_limit_mb=1536:abort_on_error=0:exitcode=10";
}
#endif
