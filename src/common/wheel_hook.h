#pragma once

class Grid;

// Gives a grid the wheel behaviour its forms are written for: one notch (a delta of
// exactly 120) scrolls one row, any other amount (several notches at once, or a
// fine-resolution wheel or touchpad) scrolls one page. Hooking twice installs once;
// the hook goes with the grid when the grid is destroyed.
void wheel_hook(Grid* grid);
void wheel_unhook(Grid* grid);
