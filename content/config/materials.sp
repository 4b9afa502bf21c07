// Materials: an effect with its textures and constants, named by the game's
// configuration and the level files. Every scene material draws with the
// "mesh" effect, so a level's scenery shares one pass loop; blend_mode picks
// opaque (0), blended (1) or additive (2) per material. Rim colours follow
// the palette: cyan and teal for the player's things, magenta and amber for
// bricks and danger, white-gold for score and trophies.
//
// Constants by prefix: f_ float, c_ colour 0xAARRGGBB, v_ four numbers,
// i_ int, b_ bool. Keys beginning with tex and cube_tex name textures.

// What every material of an effect starts from, so no constant of one
// object is left over for the next one drawn with the same effect.
_mesh {
  effect "mesh"
  efx_const {
    c_diffuse 0xFFFFFFFF
    f_lit 1.0
    i_blend_mode 0
    i_spec_enable 1
    f_spec_power 24.0
    c_spec_material 0xFFFFFFFF
    c_rim_color 0xB340D9FF
    f_rim_power 3.0
    c_emissive 0x00000000
    f_reflectivity 0.0
    f_reflection_mask 0.0
    f_glass_opacity 0.35
  }
}

_skin : _mesh {
  effect "skin_mesh"
}

// Planes on the floor and in front of the balls.
ball.shadow : _mesh {
  tex_0 "fx/soft_shadow"
  efx_const : _mesh/efx_const {
    c_diffuse 0xB8040210
    f_lit 0.0
    i_blend_mode 1
    i_spec_enable 0
    c_rim_color 0x00000000
  }
}

ball.gloss : _mesh {
  tex_0 "fx/gloss_spot"
  efx_const : _mesh/efx_const {
    c_diffuse 0xD0FFFFFF
    f_lit 0.0
    i_blend_mode 2
    i_spec_enable 0
    c_rim_color 0x00000000
  }
}

ball.chrome : _mesh {
  cube_tex_env "sky"
  efx_const : _mesh/efx_const {
    c_diffuse 0xFFE8F0FF
    f_reflectivity 0.55
    f_reflection_mask 1.0
    i_blend_mode 0
    i_spec_enable 1
    f_spec_power 60.0
    c_spec_material 0xFFFFFFFF
    c_rim_color 0xC040E0FF
    f_rim_power 2.5
  }
}

// Skinned models: the bat, carriers, power-ups, trophies and animated bricks.
skin.skin_tex0 : _skin {
  efx_const : _skin/efx_const {
    c_diffuse 0xFFFFFFFF
    i_spec_enable 1
    f_spec_power 32.0
    c_spec_material 0xFFE0F8FF
    c_rim_color 0xC020E0F0
    f_rim_power 2.5
  }
}

skin.bonus_carrier : _skin {
  efx_const : _skin/efx_const {
    c_diffuse 0xFFFFFFFF
    i_spec_enable 1
    f_spec_power 48.0
    c_spec_material 0xFFFFFFFF
    c_rim_color 0xE060F0FF
    f_rim_power 2.0
    c_emissive 0x40406080
  }
}

skin.trophy_gold : _skin {
  efx_const : _skin/efx_const {
    c_diffuse 0xFFFFD070
    i_spec_enable 1
    f_spec_power 40.0
    c_spec_material 0xFFFFF0C0
    c_rim_color 0xB0FFE8A0
    f_rim_power 2.0
  }
}

skin.trophy_silver : _skin {
  efx_const : _skin/efx_const {
    c_diffuse 0xFFD8E0F0
    i_spec_enable 1
    f_spec_power 48.0
    c_spec_material 0xFFFFFFFF
    c_rim_color 0xB0C0E0FF
    f_rim_power 2.0
  }
}

skin.pulsar : _skin {
  efx_const : _skin/efx_const {
    c_diffuse 0xFFFFFFFF
    c_rim_color 0xD0FFA040
    f_rim_power 2.0
    c_emissive 0x50FF8020
  }
}

// Bricks: the class sets spec_enable, spec_power and spec_material after the
// material, so these carry the colour, rim and glass settings.
brick.glass : _mesh {
  cube_tex_env "sky"
  efx_const : _mesh/efx_const {
    c_diffuse 0xFFB8D8FF
    f_glass_opacity 0.4
    f_reflectivity 0.35
    c_rim_color 0xE0A0E8FF
    f_rim_power 2.0
    c_emissive 0x2850C8FF
  }
}

brick.crystal : _mesh {
  cube_tex_env "sky"
  efx_const : _mesh/efx_const {
    c_diffuse 0xFFE070FF
    f_glass_opacity 0.45
    f_reflectivity 0.25
    c_rim_color 0xE0FF60F0
    f_rim_power 1.8
    c_emissive 0x30C040FF
  }
}

brick.stone : _mesh {
  efx_const : _mesh/efx_const {
    c_diffuse 0xFFC8B8C8
    c_rim_color 0x60FF50C0
    f_rim_power 3.5
  }
}

brick.metal : _mesh {
  cube_tex_env "sky"
  efx_const : _mesh/efx_const {
    c_diffuse 0xFFD0C8C0
    f_reflectivity 0.3
    c_rim_color 0x90FFB040
    f_rim_power 3.0
  }
}

brick.cracked_stone : _mesh {
  efx_const : _mesh/efx_const {
    c_diffuse 0xFFC0B0B8
    i_spec_enable 0
    c_rim_color 0x70FFA040
    f_rim_power 3.0
  }
}

brick.armoured : _mesh {
  cube_tex_env "sky"
  efx_const : _mesh/efx_const {
    c_diffuse 0xFF9890A0
    f_reflectivity 0.35
    c_rim_color 0xA0FF8030
    f_rim_power 2.5
  }
}

brick.pulsar : _skin {
  efx_const : _skin/efx_const {
    c_diffuse 0xFFFFFFFF
    c_rim_color 0xD0FFA040
    f_rim_power 2.0
    c_emissive 0x50FF8020
  }
}

brick.spinner : _mesh {
  efx_const : _mesh/efx_const {
    c_diffuse 0xFFFF70D0
    c_rim_color 0xC0FF60E0
    f_rim_power 2.5
    c_emissive 0x20FF40C0
  }
}

// Projectiles glow on their own.
projectile.laser : _mesh {
  efx_const : _mesh/efx_const {
    c_diffuse 0xFF60FFF0
    f_lit 0.0
    i_blend_mode 2
    i_spec_enable 0
    c_emissive 0xFF40C0FF
  }
}

projectile.minigun : _mesh {
  efx_const : _mesh/efx_const {
    c_diffuse 0xFFFFD060
    f_lit 0.0
    i_blend_mode 2
    i_spec_enable 0
    c_emissive 0xFFFFA020
  }
}

projectile.rocket : _mesh {
  efx_const : _mesh/efx_const {
    c_diffuse 0xFFE0E0E8
    i_spec_enable 1
    f_spec_power 32.0
    c_rim_color 0xC0FFA030
    f_rim_power 2.5
  }
}

// Scenery of the levels and the menu scenes. Kind 5 surroundings must use
// surrounding.shadow; surrounding.alpha and surrounding.add are drawn after
// the opaque items of their layer, far to near.
surrounding.shadow : _mesh {
  efx_const : _mesh/efx_const {
    c_diffuse 0xC0000008
    f_lit 0.0
    i_blend_mode 1
    i_spec_enable 0
    c_rim_color 0x00000000
  }
}

surrounding.alpha : _mesh {
  efx_const : _mesh/efx_const {
    c_diffuse 0xA0FFFFFF
    i_blend_mode 1
    i_spec_enable 1
    f_spec_power 24.0
    c_rim_color 0x8040D0FF
  }
}

surrounding.add : _mesh {
  efx_const : _mesh/efx_const {
    c_diffuse 0xFFFFFFFF
    f_lit 0.0
    i_blend_mode 2
    i_spec_enable 0
    c_rim_color 0x00000000
  }
}

surrounding.rock : _mesh {
  efx_const : _mesh/efx_const {
    c_diffuse 0xFF8C84A0
    i_blend_mode 0
    i_spec_enable 0
    c_rim_color 0x708060FF
    f_rim_power 3.0
  }
}

surrounding.metal : _mesh {
  cube_tex_env "sky"
  efx_const : _mesh/efx_const {
    c_diffuse 0xFFB0B8C8
    f_reflectivity 0.2
    i_blend_mode 0
    i_spec_enable 1
    f_spec_power 32.0
    c_spec_material 0xFFE0E8FF
    c_rim_color 0x8040D0FF
  }
}

surrounding.floor : _mesh {
  cube_tex_env "sky"
  efx_const : _mesh/efx_const {
    c_diffuse 0xFF161430
    f_reflectivity 0.1
    i_blend_mode 0
    i_spec_enable 1
    f_spec_power 48.0
    c_spec_material 0x806070B0
    c_rim_color 0x00000000
  }
}

// The sky sphere around every scene: its texture as it is, no light.
surrounding.sky : _mesh {
  efx_const : _mesh/efx_const {
    c_diffuse 0xFFFFFFFF
    f_lit 0.0
    i_blend_mode 0
    i_spec_enable 0
    c_rim_color 0x00000000
  }
}

surrounding.glow : _mesh {
  efx_const : _mesh/efx_const {
    c_diffuse 0xFF60E0FF
    f_lit 0.0
    i_blend_mode 0
    i_spec_enable 0
    c_emissive 0x6040C0FF
  }
}
