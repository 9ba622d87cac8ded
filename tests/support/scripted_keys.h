#pragma once
// The key bytes a test scripts for the extended keys, as ReadKey gives them: 0, then the scan code.

#include <string>

#include "textui/console/console.h"
#include "textui/console/headless_device.h"

inline const std::string KeyUp = ExtendedKey(ScanUp);
inline const std::string KeyDown = ExtendedKey(ScanDown);
inline const std::string KeyLeft = ExtendedKey(ScanLeft);
inline const std::string KeyRight = ExtendedKey(ScanRight);
inline const std::string KeyPgUp = ExtendedKey(ScanPgUp);
inline const std::string KeyPgDn = ExtendedKey(ScanPgDn);
inline const std::string KeyHome = ExtendedKey(ScanHome);
inline const std::string KeyEnd = ExtendedKey(ScanEnd);
inline const std::string KeyIns = ExtendedKey(ScanIns);
inline const std::string KeyDel = ExtendedKey(ScanDel);
inline const std::string KeyF1 = ExtendedKey(ScanF1);
