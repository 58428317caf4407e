// The models the shop pages show in their model views (the template's "modelView" models):
//   "DisplayBall"  {"ball": n, "spin": degrees per second}: ball n's skin on a spinning ball
//                  ("Ball", with its BallsRotationScript) over its soft shadow ("Shadow").
//   "ShopShooter"  {"look": n}: the shooter model in look n of the scene data, with his clips
//                  (an Animation on the model's root), over his shadow ("Shadow"); look -1 is the
//                  dark outline of a shooter still to come.
#pragma once

// Registers the model kinds (once).
void RegisterShopModelKinds();
