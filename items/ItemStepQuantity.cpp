/*
 * Reads a quantity text as a number and decides, with a message where needed, whether an item step
 * may continue with it.
 */
#include "items/ItemStepQuantity.h"

#include "appshell/modIniErr.h"
#include "platform/basic/Numbers.h"

#include <QWidget>

namespace items {

double QuantityValue(const QString& text)
{
    return platform::basic::Val(text);
}

bool QuantityFits(const QString& text)
{
    return platform::basic::CInt(QuantityValue(text)).has_value();
}

int16_t QuantityNumber(const QString& text)
{
    return platform::basic::CInt(QuantityValue(text)).value_or(0);
}

bool CheckQuantity(const QString& text, QWidget* box)
{
    const double quantity = QuantityValue(text);
    // "-1" fails the first test and "40000" the second, as 16 bits end at 32767.
    if (quantity < 0 || !QuantityFits(text)) {
        appshell::ShowWarning(QStringLiteral("Qty1"), QStringLiteral("0"));
        if (box)
            box->setFocus();
        return false;
    }
    // "0.5" or an empty text gets here and is the user's decision.
    if (quantity < 1 && !appshell::ConfirmYesNo(appshell::GetLabelText(QStringLiteral("Qty1")))) {
        if (box)
            box->setFocus();
        return false;
    }
    return true;
}

} // namespace items
