#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

class UTN_DAG_NODE;
class UTN_MICRO_TNODES_DAG;
struct THR_MUTEX;

// The power-database trees of the engine's device models, each read once per
// process and then shared by every model: the power-element managers and the
// import rules ask for the root of a tree by model and family name.
//
// The trees are read under the cache's mutex, the only lock of the system, and
// never change or go while the cache lives, so a root may be used after the
// call has returned.
class POWER_DAG_CACHE
{
public:
    // An empty cache with its own mutex.
    POWER_DAG_CACHE();
    // Frees every tree under the lock, then the mutex.
    ~POWER_DAG_CACHE();
    POWER_DAG_CACHE(const POWER_DAG_CACHE&) = delete;
    POWER_DAG_CACHE& operator=(const POWER_DAG_CACHE&) = delete;

    // The key of a tree: "ddb_" + family name + "_" + model name + "_pwr".
    static std::string make_key(const std::string& model_name, const std::string& family_name);

    // The root of the tree of that model and family, read on the first call
    // for its key. When the power database has no tree of the key the result
    // is null, and stays null without a second look until clear(); a reader
    // failure passes to the caller and leaves nothing behind. Both names must
    // be given.
    const UTN_DAG_NODE* get_power_dag(const char* model_name, const char* family_name);

    // Frees every tree and forgets the missing ones: the roots handed out so
    // far are no longer valid, and the next call for a key reads its tree
    // again. For tests that change
    // the engine data between cases.
    void clear();

    // Whether the tree of the key has been read.
    bool contains(const std::string& key) const;
    std::size_t size() const;

private:
    std::unordered_map<std::string, std::unique_ptr<UTN_MICRO_TNODES_DAG>> m_trees;
    std::unordered_set<std::string> m_missing;
    THR_MUTEX* m_mutex;
};

// The process-wide cache, created on first use and destroyed when the library
// is unloaded.
POWER_DAG_CACHE& power_dag_cache();

// The root of a tree from the process-wide cache (POWER_DAG_CACHE::get_power_dag).
const UTN_DAG_NODE* get_power_dag(const char* model_name, const char* family_name);
