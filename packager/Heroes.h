#pragma once
// The heroes that a player chooses from: a warrior, a mage and a ranger, each as a man or a woman, drawn standing
// (the whole figure) or as a bust on a framed card.
#include "Paint.h"

#include <string>

namespace pack {

struct HeroLook {
    std::string career = "warrior";  // warrior, mage, ranger
    bool female = false;
    bool bust = false;
    int rank = 0;  // 0 to 4: each rank adds trim and a stronger aura
    Rgba armour{0.55, 0.6, 0.7, 1}, cloth{0.5, 0.15, 0.15, 1}, trim{0.91, 0.76, 0.44, 1};
    Rgba skin{0.96, 0.8, 0.66, 1}, hair{0.35, 0.22, 0.12, 1}, glow{0.5, 0.8, 1, 1};
    Rgba ground{0.17, 0.19, 0.31, 1}, ground2{0.1, 0.11, 0.19, 1}, frame{0.27, 0.3, 0.45, 1};
};

// Paints the hero into the w x h points of the context.
void paintHero(cairo_t* cr, const HeroLook& look, double w, double h);

}  // namespace pack
