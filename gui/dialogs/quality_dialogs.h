// The Quality menu's commands and dialogs: "Low-Scoring Segments", "Score
// Parameters", "Show Exceptional Activities" and "Save Quality Scores to File".
#pragma once

#include <vibrant.h>

#include <cstdint>

// Menu actions.
void open_low_scoring_segments_dialog(IteM item);
void open_score_parameters_dialog(IteM item);
// Status item: exceptional residues shown or hidden; its mark follows the setting.
void toggle_exceptions(IteM item);
void save_quality_scores_menu(IteM item);

// A label reading "<label>   <value in three places>", then on the same line a
// horizontal slider `width` wide whose position p stands for the value p + 1
// (0..maximum, one step per page), set at value - 1. Returns the label.
PrompT add_labelled_scrollbar(GrouP group, const char* label, std::int16_t width, int value, int maximum,
                              BarScrlProc action);

// The sliders' actions: the setting := position + 1, the label rewritten, and
// the quality or the segments shown again.
void set_score_plot_scale(BaR bar, GraphiC panel, std::int16_t new_value, std::int16_t old_value);
void set_exception_cutoff(BaR bar, GraphiC panel, std::int16_t new_value, std::int16_t old_value);
void set_segment_min_length(BaR bar, GraphiC panel, std::int16_t new_value, std::int16_t old_value);

// "Calculate Low-Scoring Segments": segments computed and shown.
void calculate_segments(ButtoN button);
// "Hide Low-Scoring Segments": "OFF" shows the segments last calculated, "ON"
// hides them without discarding them.
void set_hide_segments(PopuP popup);
// "Load matrix: " buttons and the "Weight Matrix" groups of the two dialogs.
void load_quality_matrix(ButtoN button);
void select_quality_matrix(GrouP group);
void load_segment_matrix(ButtoN button);
void select_segment_matrix(GrouP group);

// The save dialog's "  OK  ": writes the quality-score file of the selected rows.
void write_quality_scores(ButtoN button);
