// What the window does to the store itself: putting it into output order after
// an alignment, the store's side of a switch between the display modes, and the
// unloading that a new word length asks for. Toolkit-free.
#pragma once

// Puts the store's names, titles, lengths and residue codes into output order
// and makes output_index the identity; nothing when no sequences are loaded, the
// output order is the input order, or output_index is not an order of all the
// sequences. Weights, distances and masks stay by position.
void reorder_to_output_order();

// The store as one alignment: nothing is read into a profile next, the gaps of
// the last alignment become old gaps, and the profiles' gap masks are dropped
// (they described profile columns that no longer exist as such).
void store_to_multiple_mode();
// Every sequence in memory becomes profile 1 and profile 2 is empty; the gaps of
// the last alignment become old gaps.
void store_to_profile_mode();
// Empties the store, both profiles and the three file names, for a new word length.
void unload_for_word_length(int new_length);
