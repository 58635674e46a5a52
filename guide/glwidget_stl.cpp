// The guide's STL file on the main view: the writer's progress dialog and the label's glyphs.
#include "shell/window.h"
#include "views/glwidget.h"
