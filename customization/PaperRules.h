#pragma once

// The page setup editor without its window: what the window holds, filled from one kind's page setup,
// compared with it, checked and stored back.

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace settings {
struct PageSetup;
}

namespace customization {

// A margin or indentation as its box shows it: "##0.0##" in the locale's separator (1 is "1.0").
QString FormatMargin(float value);

// The margin boxes in the order they are checked.
enum MarginBox : int { kMarginTop = 0, kMarginBottom = 1, kMarginLeft = 2, kMarginRight = 3 };
inline constexpr int kMarginCount = 4;
inline constexpr std::array<const char*, kMarginCount> kMarginBoxNames = {"txtTop", "txtBottom", "txtLeft", "txtRight"};

struct PaperEntries {
    int16_t border = -1;
    int16_t orientation = -1;
    int16_t units = -1;
    QString copies;
    std::array<QString, kMarginCount> margins;
    QString subTitleIndent;
    bool subTitleNewLine = false;
    QString summaryIndent;
};

PaperEntries PaperFromSetup(const settings::PageSetup& setup);
bool PaperDiffers(const PaperEntries& entries, const settings::PageSetup& setup);

// The first margin refused: a warning (key and extra) or a usual-range question answered No (question).
struct MarginProblem {
    int box = 0; // MarginBox
    QString key;
    QString extra;
    bool question = false;
};
// keepUnusual is asked about a margin inside its bound but outside 0.25 to 1.5; true keeps it.
std::optional<MarginProblem> CheckMargins(const PaperEntries& entries, const std::function<bool(int box)>& keepUnusual);

void StorePaperEntries(const PaperEntries& entries, settings::PageSetup& setup);

} // namespace customization
