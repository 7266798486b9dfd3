/*
 * Makes the shared context that owns the database, form registry and catalog, and resets widths
 * and decimal places to the values the header starts them with.
 */
#include "common/app_context.h"

#include "common/form_catalog.h"
#include "common/form_registry.h"

// m_db reads the member m_programDir, not the moved-from parameter; this holds because
// m_programDir is declared before m_db.
AppContext::AppContext(QString programDir, Ui* ui)
    : m_programDir(std::move(programDir)), m_ui(ui),
      m_db(std::make_unique<Db>(m_programDir)), m_forms(std::make_unique<FormRegistry>()),
      m_catalog(std::make_unique<FormCatalog>())
{
}

// Defaulted here, where FormRegistry and FormCatalog are complete types, so the unique_ptrs can
// delete them.
AppContext::~AppContext() = default;

void AppContext::resetLayoutSettings()
{
    row_no = 600;
    row_dat = 1060;
    row_usr = 1100;
    row_cst_gbn = 1100;
    row_cst_nam = 1600;
    row_cst_dam = 1600;
    row_cst_tel = 1600;
    row_cst_fax = 1600;
    row_gbn = 1500;
    row_cod = 1300;
    row_nam = 3000;
    row_kyu = 2500;
    row_dan = 800;
    row_cnt = 1100;
    row_mon = 1400;
    cfg_dot_cnt = 0;
    cfg_dot_mon = 0;
}
