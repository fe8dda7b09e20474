/*
 * Hands the process's arguments unchanged to the shell's run function.
 */
#include "shell/run.h"

int main(int argc, char** argv) { pf::shell::run(argc, argv); }
