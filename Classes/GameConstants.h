#pragma once
// Fixed values shared by every screen and item: scene kinds, the screen that opened the shop,
// node tags, drawing orders, physics category bits, units, screen size and shop costs.

namespace GameConstants {

// Values of GameStatus::s_CurrentScene.
const int COVER_SCENE = 0;
const int BIG_LEVEL_SELECTION_SCENE = 1;
const int SMALL_LEVEL_SELECTION_SCENE = 2;
const int GAME_PLAYING_SCENE = 3;

// Values of GameStatus::s_ShopFrontLayer.
const int FRONT_LAYER_LOGO = 0;
const int FRONT_LAYER_COVER = 1;
const int FRONT_LAYER_BIG_SELECT = 2;
const int FRONT_LAYER_SMALL_SELECT = 3;
const int FRONT_LAYER_GAME = 4;
const int FRONT_LAYER_PAUSE = 5;
const int FRONT_LAYER_WIN = 6;
const int FRONT_LAYER_SHOP = 7;

// Node tags.
const int GAME_LAYER_TAG = 1;
const int GAME_UI_LAYER_TAG = 2;
const int GAME_UI_LAYER_PAUSE_TAG = 3;
const int GAME_UI_LAYER_PAUSE_BG_TAG = 5;
const int GAME_UI_LAYER_WIN_LAYER_TAG = 6;
const int GAME_UI_LAYER_WIN_TAG = 7;
const int GAME_UI_LAYER_WIN_BG_TAG = 8;
const int GAME_UI_LAYER_BIG_SELECT_LAYER_TAG = 9;
const int GAME_UI_LAYER_SHOP_TAG = 10;
const int BACKGROUND_LAYER_TAG = 12;
const int BIGLEVELSELECTION_WAR_FRAME_TAG = 13;
const int BIGLEVELSELECTION_WAR_FRAME_MENU_TAG = 14;
const int BIG_LEVEL_SELECTION_SHINE_STAR_TAG = 16;

// Drawing orders among the play layer's children (higher is in front).
const int RAGDOLL_BLACKHOLE_ZORDER = 0;
const int RAGDOLL_BLACKHOLE_STONES_ZORDER = 1;
const int ORBIT_POINTS_ZORDER = 493;
const int ROPE_ZORDER = 494;
const int RAGDOLL_PENETRATE_ZORDER = 495;
const int RAGDOLL_LIMB_ZORDER = 496;
const int RAGDOLL_CHEST_ZORDER = 497;
const int RAGDOLL_HEAD_ZORDER = 498;
const int APPLE_ZORDER = 500;
const int BOMB_DUST_ZORDER = 510;
const int HELP_ZORDER = 600;
const int AIM_STAR_ZORDER = 800;

// Fixture category bits.
const int RAGDOLL_CHEST_HEAD_PHYSICS_CATEGORY_BITS = 0x0002;
const int RAGDOLL_LIMB_PHYSICS_CATEGORY_BITS = 0x0004;
const int CANNON_PHYSICS_CATEGORY_BITS = 0x0008;
const int GAMEITEM_PHYSICS_CATEGORY_BITS = 0x000E;

// Points per metre of the physics world.
const float PTM_RATIO = 32.0f;
// The design resolution in points.
const int CAMERA_WIDTH = 800;
const int CAMERA_HEIGHT = 480;

// Shop prices in coins.
const int SUPER_APPLES_COST = 150;
const int SUPER_BLACK_HOLES_COST = 150;
const int SUPER_SUPER_MANS_COST = 200;

const char* const BUTTON_NAME = "Button";
const char* const CANNON_DOCK_JOINT_NAME = "cannon_joint_dock";

}  // namespace GameConstants
