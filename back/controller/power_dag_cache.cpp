#include "power_dag_cache.h"

#include "zan_exception.h"

#include "hrx_utn/utn_engine_data.h"
#include "hrx_utn/utn_micro_tnodes_dag.h"
#include "ksb_thr/thr_mutex.h"

#include <utility>

POWER_DAG_CACHE::POWER_DAG_CACHE() : m_mutex(thr_mutex_create())
{
}

POWER_DAG_CACHE::~POWER_DAG_CACHE()
{
    {
        THR_SCOPED_MUTEX lock(m_mutex);
        m_trees.clear();
    }
    thr_mutex_destroy(m_mutex);
}

std::string POWER_DAG_CACHE::make_key(const std::string& model_name, const std::string& family_name)
{
    return "ddb_" + family_name + "_" + model_name + "_pwr";
}

const UTN_DAG_NODE* POWER_DAG_CACHE::get_power_dag(const char* model_name, const char* family_name)
{
    ZAN_ASSERT(model_name != nullptr);
    ZAN_ASSERT(family_name != nullptr);
    const std::string key = make_key(model_name, family_name);

    // The lock is held while a tree is read, so that no second caller reads
    // the same tree meanwhile.
    THR_SCOPED_MUTEX lock(m_mutex);
    auto iter = m_trees.find(key);
    if (iter == m_trees.end())
    {
        // A key the power database has no tree of is remembered, so that the
        // elements of a model with no tree do not each look for its files.
        if (m_missing.count(key) != 0)
            return nullptr;
        std::unique_ptr<UTN_MICRO_TNODES_DAG> tree = read_dag_from_pdb(key.c_str(), family_name);
        if (tree == nullptr)
        {
            m_missing.insert(key);
            return nullptr;
        }
        iter = m_trees.emplace(key, std::move(tree)).first;
    }
    return iter->second->get_root();
}

void POWER_DAG_CACHE::clear()
{
    THR_SCOPED_MUTEX lock(m_mutex);
    m_trees.clear();
    m_missing.clear();
}

bool POWER_DAG_CACHE::contains(const std::string& key) const
{
    THR_SCOPED_MUTEX lock(m_mutex);
    return m_trees.count(key) != 0;
}

std::size_t POWER_DAG_CACHE::size() const
{
    THR_SCOPED_MUTEX lock(m_mutex);
    return m_trees.size();
}

POWER_DAG_CACHE& power_dag_cache()
{
    static POWER_DAG_CACHE s_cache;
    return s_cache;
}

const UTN_DAG_NODE* get_power_dag(const char* model_name, const char* family_name)
{
    return power_dag_cache().get_power_dag(model_name, family_name);
}
