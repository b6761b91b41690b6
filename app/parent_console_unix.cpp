/*
 * Leaves the terminal and standard streams as the program inherited them.
 */
#include "app/parent_console.h"

void LeaveConsole() {}
void UseParentConsole() {}
