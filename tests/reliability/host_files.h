// The files the reliability tests load: the fonts the build makes and image
// files of the four decoded formats, written once per program into a folder
// of its own. The file-search double finds them by these names.
#pragma once

#include <string>

inline constexpr const char *DefaultFont = "6x12.bdf";
inline constexpr const char *WideFont = "9x15-ISO8859-1.bdf";
inline constexpr const char *TallFont = "12x24.bdf";
inline constexpr const char *BroadFont = "cu12.bdf"; // rows of 8 bytes
inline constexpr const char *MissingFile = "nowhere.bdf";
// Names of the same files in other letter case, which the driver takes for
// the same names; the file search finds them too.
inline constexpr const char *WideFontOtherCase = "9X15-iso8859-1.BDF";

inline constexpr const char *PngImage = "sky.png";    // 40 x 24
inline constexpr const char *BmpImage = "wall.bmp";   // 33 x 17
inline constexpr const char *TgaImage = "crate.tga";  // 16 x 16, run-length coded
inline constexpr const char *JpegImage = "photo.jpg"; // 24 x 20
inline constexpr const char *PngImageOtherCase = "SKY.PNG";
inline constexpr const char *JpegImageOtherCase = "Photo.JPG";

// Maps every name above (but the missing one) for the file-search double;
// call after each Services().Reset().
void MapHostFiles();

// The folder the image files are written to.
std::string HostFileFolder();
