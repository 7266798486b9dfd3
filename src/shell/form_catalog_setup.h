#pragma once

class FormCatalog;

// Registers every form the menus and the home screen's tree open.
void registerForms(FormCatalog& catalog);
