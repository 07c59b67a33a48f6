#pragma once

namespace settings {

// Loads every setting of the settings database into memory, in the fixed order: open the file at
// txtSettingsDbFile (with its version check), factors, texts, screen labels, layout set 3 (then
// lyoExtras 3 printed), layout set 4 (then lyoExtras 4 not printed), margins and page setups, printed
// labels, insert texts, jewellery types, shapes, stones, watch brands, close the file.
void LoadPrintSetup();

} // namespace settings
