#pragma once
// FILMIKORTISTO_ADDRESS_SANITIZER is defined in builds with AddressSanitizer
// (GCC says so with __SANITIZE_ADDRESS__, clang through __has_feature). Such
// a build reserves terabytes of address space and keeps freed memory aside,
// so bounds and measures of memory mean something else in it.

#if defined(__SANITIZE_ADDRESS__)
#define FILMIKORTISTO_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FILMIKORTISTO_ADDRESS_SANITIZER 1
#endif
#endif
