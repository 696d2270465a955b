#pragma once
// The one web address of this program. The link boxes of the main window, the about window's
// address and the tray menu's update item all point at it or below it. example.org is a reserved
// domain, so no page of anyone else is ever opened by accident; the real home page goes here.

#include <string>

inline constexpr const char* kProgramAddress = "https://qzone-downloader.example.org/";

// A page below the address: "support", "contact", "releases".
inline std::string ProgramPage(const char* below) { return std::string(kProgramAddress) + below; }
