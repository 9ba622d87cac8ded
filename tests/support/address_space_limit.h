#pragma once
// Whether a limit of the address space (ulimit -v, RLIMIT_AS) can hold for the programs built with
// the tests: builds with AddressSanitizer reserve terabytes of it, so that no limit can.

namespace test_support {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool AddressSpaceCanBeLimited = false;
#elif defined(__has_feature)
inline constexpr bool AddressSpaceCanBeLimited = !__has_feature(address_sanitizer);
#else
inline constexpr bool AddressSpaceCanBeLimited = true;
#endif

}  // namespace test_support
