// Host sprites of coordinate-system items.
#pragma once

class HostSprite;
class KvRepresentationItem;

// A "j5_sprite" with one reference for the caller, holding material collection entry 0; null when the item is not
// a coordinate system or the host gives no sprite.
HostSprite* CreateHostSprite(KvRepresentationItem* item);
