#pragma once

// Rows added to an appraisal database the way the repair's tests fill one: a client, an appraisal of the
// client's, and the appraisal's stones and photos, each row with the fields the test gives beyond its links.

#include "platform/jet/Recordset.h"
#include "platform/jet/Value.h"

#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

namespace testsupport {

using StoreFields = std::vector<std::pair<QString, platform::jet::Value>>;

// Adds a row of those fields; returns its autonumber, where the field is named.
inline int32_t AddStoreRow(platform::jet::Recordset& rows, const StoreFields& fields, const QString& autonumber = {})
{
    rows.AddNew();
    const int32_t id = autonumber.isEmpty() ? 0 : rows.Field(autonumber).ToInt32();
    for (const auto& [name, value] : fields) {
        rows.SetField(name, value);
    }
    rows.Update();
    return id;
}

// A client of that name (a null first name is left unset); returns its number.
inline int32_t AddClient(platform::jet::Recordset& clients, const QString& first, const QString& last)
{
    StoreFields fields;
    if (!first.isNull()) {
        fields.push_back({QStringLiteral("txtFirst"), first});
    }
    fields.push_back({QStringLiteral("txtLast"), last});
    return AddStoreRow(clients, fields, QStringLiteral("numClient_ID"));
}

// An appraisal of the client's with its certificate and description; returns its number.
inline int32_t AddAppraisal(platform::jet::Recordset& jewelry, int32_t client, const QString& certNo,
                            const QString& desc, const StoreFields& more = {})
{
    StoreFields fields{{QStringLiteral("numClient_Id"), client},
                       {QStringLiteral("txtCertNo"), certNo},
                       {QStringLiteral("txtDesc"), desc}};
    fields.insert(fields.end(), more.begin(), more.end());
    return AddStoreRow(jewelry, fields, QStringLiteral("numJewelry_ID"));
}

// A stone of the appraisal.
inline void AddStone(platform::jet::Recordset& stones, int32_t client, int32_t item, const StoreFields& more)
{
    StoreFields fields{{QStringLiteral("numClient_Id"), client}, {QStringLiteral("numJewelry_Id"), item}};
    fields.insert(fields.end(), more.begin(), more.end());
    AddStoreRow(stones, fields);
}

// The appraisal's first photo, a front view named by the client and the appraisal.
inline void AddPhoto(platform::jet::Recordset& photos, int32_t client, int32_t item, const StoreFields& more = {})
{
    StoreFields fields{{QStringLiteral("numClient_Id"), client},
                       {QStringLiteral("numJewelry_Id"), item},
                       {QStringLiteral("numPhoto_Id"), 1},
                       {QStringLiteral("txtPicture"), QStringLiteral("%1_%2_1.jpg").arg(client).arg(item)},
                       {QStringLiteral("txtDesc"), QStringLiteral("Front view")}};
    fields.insert(fields.end(), more.begin(), more.end());
    AddStoreRow(photos, fields);
}

} // namespace testsupport
