#pragma once
// One offer of a shop list, as the honour store, the guild exchange and the mall's rows show it.
struct HonorStInfo {
    int itemId = 0;  // catalogue id
    int price = 0;   // in the shop's currency
    int count = 0;   // items that one buy gives
    int index = 0;   // the offer's place in the server's list, sent back when buying
    bool sold = false;
};
