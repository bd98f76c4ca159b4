#include "exercises/editor/EditorW2.h"
