#pragma once

// The pictures of the workflow's buttons, drawn at build time (tools/stonepics) into BMPS of the
// program folder: one per jewellery type button of the general item step (the last, typed type has
// none) and the main menu's Print button.

#include <array>

namespace workflow {

inline constexpr std::array<const char*, 7> kTypeButtonPictureFiles = {
    "JewType0.png", // bracelet
    "JewType1.png", // brooch
    "JewType2.png", // earrings
    "JewType3.png", // loose gems
    "JewType4.png", // necklace
    "JewType5.png", // ring
    "JewType6.png", // watch
};
inline constexpr const char* kPrintButtonPictureFile = "MnuPrint.png";

} // namespace workflow
