#pragma once

#include <QString>

// The keys of the init_gui descriptions that the front end reads, named once
// for the instance and the GUI group classes.

// Group level.
inline const QString KEY_GROUP_NAME = QStringLiteral("group_name");
inline const QString KEY_EXPAND_TYPE = QStringLiteral("expand_type");
inline const QString KEY_WORKSHEET_NAME = QStringLiteral("worksheet_name");
inline const QString KEY_RANGES = QStringLiteral("ranges");
inline const QString KEY_DEFAULT_ROWS = QStringLiteral("default_rows");
inline const QString KEY_SUPPLIES = QStringLiteral("supplies");
inline const QString KEY_VOLTAGE = QStringLiteral("voltage");

// Header levels and ranges.
inline const QString KEY_DISPLAY_NAME = QStringLiteral("display_name");
inline const QString KEY_USER_TIP = QStringLiteral("user_tip");
inline const QString KEY_RANGE_NAME = QStringLiteral("range_name");
inline const QString KEY_PURPOSE = QStringLiteral("purpose");
inline const QString KEY_DATA_TYPE = QStringLiteral("data_type");
inline const QString KEY_IS_BACKEND = QStringLiteral("is_backend");
inline const QString KEY_HEADER_TEXT = QStringLiteral("header_text");
