#pragma once
// The paper list in the preferences: below the print page's key, a key "Papiers" holding one
// key per format, named by its title, with its "Hauteur" and "Largeur" in tenths of a
// millimetre, and its "Position" in the list. A list stored without positions is read in the
// store's order; formats with a position come first, in their order.

#include "print/papier.h"

#include <vector>

class TMorvekPreferences;

// The stored list, with `gp` standing on the print page's key; the built-in formats when the
// preferences are not kept. Sides missing from a format's key read as 1500 ("Hauteur") and
// 1000 ("Largeur").
std::vector<TPapierRef> LoadPapiers(TMorvekPreferences &gp);

// Replaces the stored list by `papiers`, in their order; `gp` stands on the print page's key.
// Formats sharing a title (ignoring case) share one key: the later one is kept.
void SavePapiers(TMorvekPreferences &gp, const std::vector<TPapierRef> &papiers);
