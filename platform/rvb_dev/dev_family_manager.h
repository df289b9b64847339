#pragma once

// Device families of the host design tool, by the host's own numbers (not
// the estimator's family numbers). 0 is no family.
enum DEV_FAMILY_ENUM : int
{
    DEV_FAMILY_NONE = 0,
    DEV_FAMILY_PELLIN10 = 12,
    DEV_FAMILY_ONDREL10GX = 19,
    DEV_FAMILY_TALVEX10 = 27,
    DEV_FAMILY_SERENTA = 34,
    // Families the estimator has no model for.
    DEV_FAMILY_CORRIN = 41,
    DEV_FAMILY_CORRIN_PROTOTYPE = 72,
};

// Traits a family may have.
enum DEV_FAMILY_TRAIT_ENUM : int
{
    // The family's projects keep their power estimator export under the
    // setting of the newer export (ACF_WTR_EXPORT_FILE_V2) instead of the
    // older one.
    DEV_FAMILY_TRAIT_WTR_EXPORT_V2 = 236,
};

// The host's catalogue of device families.
class DEV_FAMILY_MANAGER
{
public:
    DEV_FAMILY_MANAGER() = default;

    // The family's name as the host shows it; null for a number that is no
    // family of the catalogue.
    const char* get_user_string_name(DEV_FAMILY_ENUM family) const;
    // Whether the family has the trait; false for an unknown family or trait.
    bool test_trait_of(DEV_FAMILY_ENUM family, DEV_FAMILY_TRAIT_ENUM trait) const;
};
