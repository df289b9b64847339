#pragma once

// A device-data path whose sections take fixed values or the values of
// fields of one configuration; translation, resource-count and
// global-validation rules own theirs and delete them with the rule.
class MDEV_DATA_BRANCH_PATH_CFG_BASED
{
public:
    MDEV_DATA_BRANCH_PATH_CFG_BASED() = default;
    MDEV_DATA_BRANCH_PATH_CFG_BASED(const MDEV_DATA_BRANCH_PATH_CFG_BASED&) = delete;
    MDEV_DATA_BRANCH_PATH_CFG_BASED& operator=(const MDEV_DATA_BRANCH_PATH_CFG_BASED&) = delete;
};
