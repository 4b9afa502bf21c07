// Settings of the play field. Play reads none yet: the field's walls come
// from each level's outlines and its bat track from those walls.
version 1
