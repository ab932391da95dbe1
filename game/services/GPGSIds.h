#pragma once
// Ids of the game's achievements and leaderboard on the games service. On the desktop
// platform the ids are also the names its screens show.
namespace us {

struct GPGSIds {
    static constexpr const char* leaderboard_zombie_slayer = "leaderboard_zombie_slayer";
    static constexpr const char* achievement_first_blood = "achievement_first_blood";
    static constexpr const char* achievement_intern_hunter = "achievement_intern_hunter";
    static constexpr const char* achievement_unstoppable = "achievement_unstoppable";
    static constexpr const char* achievement_pro_killer = "achievement_pro_killer";
    static constexpr const char* achievement_skull_crusher = "achievement_skull_crusher";
    static constexpr const char* achievement_zombie_destroyer = "achievement_zombie_destroyer";
    static constexpr const char* achievement_limb_breaker = "achievement_limb_breaker";
    static constexpr const char* achievement_air_support = "achievement_air_support";
    static constexpr const char* achievement_invinsible_king = "achievement_invinsible_king";
    static constexpr const char* achievement_points_grabber = "achievement_points_grabber";
    static constexpr const char* achievement_zombie_zone_ruler_1 = "achievement_zombie_zone_ruler_1";
    static constexpr const char* achievement_zombie_zone_ruler_2 = "achievement_zombie_zone_ruler_2";
    static constexpr const char* achievement_zombie_zone_ruler_3 = "achievement_zombie_zone_ruler_3";
    // Configured on the service, never reported.
    static constexpr const char* achievement_kaboom = "achievement_kaboom";
};

}  // namespace us
