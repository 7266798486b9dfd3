#pragma once

// A list that a dialog refreshes when it closes after saving. Dialogs know their opener
// only through this, so a dialog of one module can hand back to a list of another.
class Refreshable {
public:
    virtual ~Refreshable() = default;
    virtual void ms_list() = 0;
};
