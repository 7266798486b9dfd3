#pragma once

#include <QString>

class AppContext;
class QWidget;

// Sends a list to the spreadsheet program: the grid `ms` of the form as shown (title,
// info line, header, visible rows, widths, alignment) goes onto the first sheet of a new
// .xlsx in the user's documents folder, which is then opened for the user. The form's
// controls are found by name: `ms`, `la_inf`, `t_date1`, `t_date2`, and, when the form has
// them, `PB` (progress) and `c_xls` (unticked at the end). `name` is the form's own name
// and chooses the info line. Numbers of right-aligned columns are written as numbers
// with the grid's decimals, everything else as the text shown.
// Returns true when the file was written.
bool xls_list(AppContext& ctx, QWidget* form, const QString& name);

// Writes the physical-count sheet of a material or product list: item group, code, name,
// specification and unit of every row (hidden ones too) with an empty column for the
// counted quantity; `c_stc` is unticked at the end. The name is not used.
bool xls_count(AppContext& ctx, QWidget* form, const QString& name);

// The folder the exports go to (the user's documents folder).
QString xlsExportFolder();
