/*
 * Fills the settings in memory in one pass, with the settings database open from the first load to
 * the last.
 */
#include "settings/PrintSetup.h"

#include "appshell/modSrvMain.h"
#include "platform/basic/Numbers.h"
#include "settings/LayoutSets.h"
#include "settings/SettingsDb.h"
#include "settings/SettingsLoaders.h"
#include "settings/values/SettingsValues.h"

namespace settings {

void LoadPrintSetup()
{
    OpenSettingsDb(appshell::txtSettingsDbFile);
    LoadFactors();
    LoadTexts();
    LoadScreenLabels();
    LoadLayoutSet(kCertificateKind);
    // LoadLayoutSet fills lyoExtras 0 to 2 only, so entries 3 and 4 get their print flags here.
    lyoExtras[3].Printme = platform::basic::kFlagTrue;
    LoadLayoutSet(kMiniCertificateKind);
    lyoExtras[4].Printme = platform::basic::kFlagFalse;
    LoadMarginSettings();
    LoadPrintLabels();
    LoadInsertTexts();
    LoadJewelryTypes();
    LoadShapeNames();
    LoadStoneNames();
    LoadWatchBrands();
    CloseSettingsDb();
}

} // namespace settings
