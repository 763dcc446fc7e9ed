#pragma once
struct run_context;

// The list of switches, shown on the row the fatal reporter's bullet started; pauses with
// "- More -" after the NOENTER row when the screen has fewer than 43 rows and someone can answer.
void show_help_screen(run_context& run);
