/*
 * Maps a kind number to its log name and its configuration section through one table indexed by
 * the kind. Both lookups check the range first, so an unknown number gives an empty string and
 * never a null pointer.
 */
#include "game/play/bonus/bonus_kinds.h"

namespace krel::play::bonus {

namespace {

struct kind_names {
  const char* name;
  const wchar_t* section;
};

// Row order must follow the constants' values, because nothing but the position ties a row to its
// kind. A missing row would leave null pointers at the end and shift the kinds after the gap. The
// section is not always the constant's name: kind 20 is k_freeze but reads "bat_freeze".
constexpr kind_names names[kind_count] = {
    {"bonus::k_magnet", L"magnet"},
    {"bonus::k_laser", L"laser"},
    {"bonus::k_rocket", L"rocket"},
    {"bonus::k_minigun", L"minigun"},
    {"bonus::k_multiple_balls", L"multi_balls"},
    {"bonus::k_scale_minus", L"scale_minus"},
    {"bonus::k_scale_plus", L"scale_plus"},
    {"bonus::k_speed_up", L"speed_up"},
    {"bonus::k_speed_down", L"speed_down"},
    {"bonus::k_score_plus", L"score_plus"},
    {"bonus::k_score_minus", L"score_minus"},
    {"bonus::k_extra_life", L"extra_life"},
    {"bonus::k_next_level", L"next_level"},
    {"bonus::k_explosive_ball", L"explosive_ball"},
    {"bonus::k_acid_ball", L"acid_ball"},
    {"bonus::k_no_explosive_ball", L"no_explosive_ball"},
    {"bonus::k_no_acid_ball", L"no_acid_ball"},
    {"bonus::k_crazy_balls", L"crazy_balls"},
    {"bonus::k_lightning", L"lightning"},
    {"bonus::k_score_magnet", L"score_magnet"},
    {"bonus::k_freeze", L"bat_freeze"},
    {"bonus::k_guard_band", L"guard_band"},
    {"bonus::k_small_ball", L"small_ball"},
    {"bonus::k_big_ball", L"big_ball"},
    {"bonus::k_score_blob0", L"score_blob0"},
    {"bonus::k_score_blob1", L"score_blob1"},
    {"bonus::k_score_blob2", L"score_blob2"},
};

}  // namespace

const char* kind_name(int kind) { return kind >= 0 && kind < kind_count ? names[kind].name : ""; }
const wchar_t* section_name(int kind) { return kind >= 0 && kind < kind_count ? names[kind].section : L""; }

}  // namespace krel::play::bonus
