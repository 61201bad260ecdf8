"""The classic levels' recipes (mode 1), in slot order; tools/make_levels.py writes them.

Three worlds of five: the meadow (1-5) teaches kerbed swept roads, banked bends and curved kickers;
the canyon (6-10) adds half pipes, wall rides, beams and tunnels; the alpine world (11-15) climbs
high, with lifts, a tilting bridge and a course that crosses over itself. Each level has one set
piece of its own: its recipe's @signature names it, and signature_here() marks where it starts
(the level file's "signature": the level table prints it, the window tests shoot it)."""
from levels_classic_pieces import Classic
from make_levels import signature, start_area


# ---------------------------------------------------------------------- meadow

@signature("the first curved kicker, over a stream")
def classic_01():
    c = Classic("Sunday Drive", "The first level: a wide kerbed road, two gently banked bends, a boost pad and a "
                "small kicker over a stream.", width=12, start=(-60.0, 0.0, 40.0, 90.0))
    c.world = "meadow"
    start_area(c)
    c.road_straight(60, 60, kerbs="both").star(-30)
    c.boost(-8)
    c.road_straight(40, 70, kerbs="both").sign(-20, -10)
    c.checkpoint()
    c.arc(90, 55, 55, bank=10, kerbs="both").star(0)
    c.road_straight(60, 60, kerbs="both")
    c.signature_here()
    c.leap(60, lip=8, drop=1.5, name="Stream").star(-40)
    c.checkpoint(-30)
    c.arc(-90, 55, 55, bank=10, kerbs="both")
    c.road_straight(50, 55, kerbs="both").windmill(-25, 13).star(-15)
    c.finish_arch(-4)
    c.finish_line()
    return c


@signature("the banked hairpin")
def classic_02():
    c = Classic("First Hops", "Two small kickers, then a hairpin banked steep enough to lean on.", width=11,
                start=(30.0, 0.0, -80.0, 0.0))
    c.world = "meadow"
    start_area(c)
    c.road_straight(60, 60, kerbs="both").star(-30)
    c.leap(60, lip=8, drop=1.5).star(-30)
    c.checkpoint(-40)
    c.arc(40, 60, 55, bank=10, kerbs="both")
    c.road_straight(40, 55, kerbs="both").belt(-35, 30, -7.5)
    c.camera_zone(0, 40, distance=3, height=2, rotation=25)
    c.leap(65, lip=9, drop=2.0).star(-25)
    c.checkpoint(-40)
    c.signature_here()
    c.arc(180, 24, 42, bank=28, lead=12, rails="left", kerbs="both", name="Hairpin").star(0)
    c.checkpoint()
    c.road_straight(60, 55, kerbs="both").sign(-5, 10).star(-25)
    c.stop_board(-5)
    c.finish_line()
    return c


@signature("the crest-and-dip roller road")
def classic_03():
    c = Classic("Plank Walk", "A roller road of crests and dips, then railed planks, each narrower than the last.",
                width=10, start=(-20.0, 0.0, 60.0, 200.0))
    c.world = "meadow"
    start_area(c)
    c.road_straight(50, 55, kerbs="both").star(-25)
    c.signature_here()
    c.rollers(150, 60, height=2.2, waves=4, kerbs="both", name="Rollers")
    c.checkpoint()
    c.arc(70, 50, 48, bank=10, kerbs="both").star(0)
    c.road_straight(30, 48)
    c.camera_zone(0, 45, distance=1, height=1, rotation=28, top=False)
    c.beam(40, 7, 42, rails="both")
    c.road_straight(30, 48).checkpoint(-20).windmill(-15, -11)
    c.arc(-80, 45, 45, bank=10, kerbs="both")
    c.beam(40, 5, 38, rails="both")
    c.road_straight(40, 50).star(-20).stop_board(-5)
    c.finish_line()
    return c


@signature("the bridge that appears over the brook")
def classic_04():
    c = Classic("Open Sesame", "Walls across the road drop away as the car comes; a bridge appears over the brook; "
                "a kicker onto the last straight.", width=10, start=(80.0, 0.0, 0.0, 270.0))
    c.world = "meadow"
    start_area(c)
    c.road_straight(50, 55, kerbs="both")
    c.road_straight(80, 60, kerbs="both").gate(-20).star(-45)
    c.arc(-45, 55, 50, bank=10, kerbs="both")
    c.road_straight(60, 55).checkpoint(-55).sign(-30, 10)
    c.signature_here()
    c.hidden_bridge(24, 48).star(-12)
    c.road_straight(40, 55, kerbs="both").checkpoint(-35)
    c.arc(70, 45, 45, bank=14, kerbs="both")
    c.road_straight(80, 60, kerbs="both").gate(-25, lead=50).star(-60)
    c.leap(70, lip=10, drop=2.5).star(-30)
    c.checkpoint(-40)
    c.finish_arch(-4, material="ramp")
    c.finish_line()
    return c


@signature("the river gap in slow motion")
def classic_05():
    c = Classic("Up and Over", "A climb onto a road on stilts, a rising bridge, and a slow-motion leap across the "
                "river.", width=10, start=(0.0, 4.0, 0.0, 135.0))
    c.world = "meadow"
    start_area(c)
    c.road_straight(50, 60, kerbs="both").star(-25)
    c.climb(60, 8, 50, kerbs="both")
    c.road_straight(30, 55).checkpoint(-25)
    c.arc(60, 45, 45, bank=12, kerbs="both").star(0)
    c.road_straight(30, 48)
    c.rising_bridge(30, 45).star(-15)
    c.road_straight(40, 55, kerbs="both").checkpoint(-35)
    c.arc(-70, 50, 48, bank=12, kerbs="both")
    c.road_straight(70, 95, kerbs="both")
    c.signature_here()
    c.leap(100, lip=12, drop=4.5, slow=0.45, name="River").star(-60)
    c.checkpoint(-50)
    c.stop_board(-10)
    c.finish_line()
    return c


# ---------------------------------------------------------------------- canyon

@signature("the half-pipe gully")
def classic_06():
    c = Classic("Merry-Go-Round", "Turntables that carry the car round, windmills, and a long half pipe down a gully.",
                width=10, start=(-100.0, 0.0, -30.0, 60.0))
    c.world = "canyon"
    start_area(c)
    c.road_straight(60, 50).windmill(-30, 11).windmill(-10, -11, speed=-45)
    c.spin_plate(10, 30).star(-11)
    c.road_straight(40, 50).checkpoint(-35)
    c.arc(-60, 50, 45, bank=12, kerbs="both")
    c.half_pipe(40, 55)
    c.signature_here()
    c.sweep_road([(0, 0, 0), (30, 3, -1), (60, 10, -2.5), (90, 12, -3), (110, 12, -3)], 55, name="Gully",
                 material="ramp", pipe={"radius": 5, "left": 90, "right": 90})
    c.checkpoint().star(-10)
    c.road_straight(60, 60).boost(-50)
    c.arc(45, 60, 50, bank=10, kerbs="both")
    c.road_straight(30, 45).checkpoint(-25)
    c.spin_plate(12, 28, rate=-24).star(-12)
    c.road_straight(60, 60)
    c.leap(65, lip=9, drop=2.5).star(-30)
    c.finish_arch(-10)
    c.finish_line()
    return c


@signature("the tunnel through the mesa into a drop")
def classic_07():
    c = Classic("Tight Squeeze", "A tunnel too low for the car: drive through the green glow to shrink. Coins rain "
                "into the chest. Then a tunnel through the mesa that ends in a drop.", width=10,
                start=(50.0, 10.0, 50.0, 180.0))
    c.world = "canyon"
    start_area(c)
    c.road_straight(60, 50).star(-30)
    c.shrink_tunnel(24, 40).star(-20)
    c.road_straight(50, 50).checkpoint(-45)
    c.arc(70, 45, 45, bank=14, kerbs="both")
    c.road_straight(30, 55)
    c.signature_here()
    c.tunnel(80, 70, height=5.5)
    c.leap(75, lip=6, drop=9.0, name="MesaDrop").star(-30)
    c.checkpoint(-40)
    c.arc(-50, 55, 50, bank=12, kerbs="both")
    c.road_straight(70, 58).gate(-20).star(-40)
    c.stop_board(-5)
    c.finish_line()
    return c


@signature("the wall ride round the mesa")
def classic_08():
    c = Classic("Rockslide", "Boulders fall onto the road as the car comes, then a wall ride round the mesa.",
                width=10, start=(0.0, 0.0, 120.0, 300.0))
    c.world = "canyon"
    start_area(c)
    c.road_straight(40, 50)
    c.rockfall(50).star(-20)
    c.checkpoint(-5)
    c.arc(-60, 50, 45, bank=12, kerbs="both")
    c.road_straight(60, 60, kerbs="both").star(-20)
    c.signature_here()
    c.arc(150, 38, 52, bank=65, lead=12, name="WallRide").star(0)
    c.checkpoint()
    c.road_straight(40, 50).checkpoint(-35)
    c.rockfall(48, boulders=4, spacing=24, first_side=-1).star(-15)
    c.arc(45, 55, 48, bank=10, kerbs="both")
    c.road_straight(40, 55).stop_board(-5)
    c.finish_line()
    return c


@signature("the 40 m canyon gap")
def classic_09():
    c = Classic("Air Show", "A stunt plane overhead, a 40 m leap across the canyon in slow motion, and a camera crew "
                "at the finish.", width=10, start=(-30.0, 20.0, -60.0, 30.0))
    c.world = "canyon"
    start_area(c)
    c.air_show(120, side=-60, height=35)
    c.road_straight(60, 55).star(-25)
    c.arc(50, 55, 50, bank=10, kerbs="both").star(0)
    c.checkpoint()
    c.road_straight(100, 130, kerbs="both")
    c.signature_here()
    c.leap(135, lip=12, drop=14.0, gap=40, slow=0.4, name="Canyon").star(-80)
    c.checkpoint(-60)
    c.arc(-70, 50, 45, bank=12, kerbs="both")
    c.road_straight(50, 50).checkpoint(-45)
    c.road_straight(30, 50).finish_view(-25)
    c.road_straight(40, 50).stop_board(-5)
    c.finish_line()
    return c


@signature("the 2 m railed beam over the canyon")
def classic_10():
    c = Classic("Switchback Ridge", "A narrow ridge road: tight bends high over the canyon and a beam two metres wide.",
                width=8, start=(40.0, 30.0, -40.0, 330.0))
    c.world = "canyon"
    start_area(c)
    c.road_straight(50, 50, kerbs="both")
    c.climb(50, 6, 40, kerbs="both").checkpoint().star(-10)
    c.arc(90, 30, 34, bank=14, kerbs="both")
    c.road_straight(30, 42, rails="both")
    c.arc(-90, 30, 34, bank=14, kerbs="both").star(0)
    c.road_straight(30, 45).checkpoint(-25)
    c.signature_here()
    c.beam(50, 2.0, 22, rails="both")
    c.road_straight(30, 40).checkpoint(-25)
    c.arc(-100, 32, 34, bank=14, kerbs="both")
    c.road_straight(30, 45).windmill(-15, 8)
    c.arc(70, 36, 36, bank=12, kerbs="both").star(0)
    c.climb(50, -6, 45, kerbs="both")
    c.road_straight(40, 55).checkpoint(-35)
    c.leap(60, lip=8, drop=2.0).star(-30)
    c.finish_arch(-10)
    c.finish_line()
    return c


# ---------------------------------------------------------------------- alpine

@signature("the lift down the cliff")
def classic_11():
    c = Classic("Going Down", "A lift down the cliff into the ice gorge, a bridge that appears, a drop jump and a "
                "turntable.", width=10, start=(0.0, 30.0, 0.0, 45.0))
    c.world = "alpine"
    start_area(c)
    c.road_straight(50, 50, kerbs="both")
    c.climb(50, 8, 42, kerbs="both")
    c.road_straight(40, 45).checkpoint(-35).star(-15)
    c.signature_here()
    c.guarded_lift(10, 9)
    c.road_straight(40, 45).checkpoint(-35).star(-15)
    c.arc(-60, 45, 42, bank=12, kerbs="both")
    c.road_straight(60, 55).sign(-30, 9)
    c.hidden_bridge(26, 48, lead=50).star(-13)
    c.road_straight(50, 55).checkpoint(-45)
    c.arc(60, 50, 45, bank=12, kerbs="both")
    c.road_straight(60, 65)
    c.leap(70, lip=10, drop=4.0).star(-30)
    c.checkpoint(-40)
    c.spin_plate(12, 30, rate=22).star(-12)
    c.road_straight(40, 50).stop_board(-5)
    c.finish_line()
    return c


@signature("the switchbacks up to 60 m")
def classic_12():
    c = Classic("Double Dare", "Switchbacks climbing 60 m up the mountain, then two kickers on the ridge.", width=9, start=(-50.0, 0.0, -50.0, 0.0))
    c.world = "alpine"
    start_area(c)
    c.road_straight(40, 55, kerbs="both")
    c.climb(80, 10, 45, kerbs="both").star(-20).checkpoint()
    c.signature_here()
    c.arc(180, 22, 36, bank=16, rise=6, lead=10, kerbs="both", rails="left", name="Switch1")
    c.climb(90, 12, 45, kerbs="both").checkpoint()
    c.arc(-180, 22, 36, bank=16, rise=6, lead=10, kerbs="both", rails="right", name="Switch2").star(0)
    c.climb(90, 12, 45, kerbs="both").checkpoint()
    c.arc(180, 22, 36, bank=16, rise=6, lead=10, kerbs="both", rails="left", name="Switch3")
    c.climb(90, 10, 45, kerbs="both").checkpoint().star(-20)
    c.arc(-90, 35, 40, bank=14, kerbs="both")
    c.road_straight(50, 60, kerbs="both")
    c.leap(65, lip=8, drop=3.0).star(-30)
    c.checkpoint(-40)
    c.arc(35, 60, 55, bank=8, kerbs="both")
    c.road_straight(40, 65, kerbs="both")
    c.leap(70, lip=9, drop=3.0).star(-30)
    c.checkpoint(-40)
    c.finish_arch(-4)
    c.finish_line()
    return c


@signature("the tilting bridge over the ice gorge")
def classic_13():
    c = Classic("Tightrope", "Long narrow railed bridges, a bridge that rocks from side to side over the ice gorge, "
                "a gate and a rockfall.", width=9, start=(70.0, 20.0, 20.0, 100.0))
    c.world = "alpine"
    start_area(c)
    c.road_straight(60, 50, kerbs="both").star(-30)
    c.beam(60, 5, 40, rails="both")
    c.road_straight(40, 50).checkpoint(-35)
    c.arc(60, 48, 42, bank=12, kerbs="both")
    c.road_straight(40, 45).checkpoint(-35)
    c.camera_zone(0, 70, distance=2, height=1.5, rotation=25, top=False)
    c.signature_here()
    c.tilt_bridge(50, 35, width=6, tilt=5, period=8, rests=(2, 2)).star(-25)
    c.road_straight(40, 50).checkpoint(-35)
    c.road_straight(70, 55).gate(-15).star(-40)
    c.rockfall(48, first_side=-1).star(-20)
    c.checkpoint(-5)
    c.arc(70, 45, 42, bank=12, kerbs="both")
    c.road_straight(40, 45)
    c.beam(50, 3.5, 32, rails="both")
    c.road_straight(40, 45).stop_board(-5)
    c.finish_line()
    return c


@signature("the crossover: the course passes over itself")
def classic_14():
    c = Classic("Gauntlet", "Everything at once: a gate, the shrink tunnel, a turntable, a climb that loops back "
                "over its own road, a kicker and a boost into a loop.", width=10, start=(0.0, 10.0, -90.0, 240.0))
    c.world = "alpine"
    start_area(c)
    c.road_straight(70, 60, kerbs="both").gate(-20).star(-45)
    c.shrink_tunnel(22, 40).star(-15)
    c.road_straight(40, 50).checkpoint(-35)
    c.spin_plate(12, 28, rate=24).star(-12)
    c.road_straight(30, 50)
    c.arc(90, 40, 45, bank=12, rise=4, kerbs="both")
    c.climb(60, 8, 48, kerbs="both").checkpoint()
    c.arc(90, 40, 45, bank=12, rise=4, kerbs="both")
    c.arc(90, 40, 45, bank=12, rise=2, kerbs="both", rails="both").star(0)
    c.signature_here()
    c.climb(150, 0, 55, kerbs="both", rails="both", name="Crossover")
    c.checkpoint()
    c.climb(110, -10, 55, kerbs="both")
    c.road_straight(50, 60, kerbs="both")
    c.leap(70, lip=10, drop=3.0).star(-30)
    c.checkpoint(-40)
    c.boost_loop(12)
    c.road_straight(40, 55, kerbs="both").stop_board(-5)
    c.finish_line()
    return c


@signature("the grand wall ride and the big air down the mountain")
def classic_15():
    c = Classic("Grand Finale", "The last classic course: the air show, the lift, the tunnel, a high wall ride "
                "and a long slow-motion leap down the mountain to a camera crew.", width=10,
                start=(-80.0, 40.0, 80.0, 160.0))
    c.world = "alpine"
    start_area(c)
    c.air_show(90, side=50, height=40)
    c.road_straight(60, 55, kerbs="both").boost(-50, cam=False).star(-25)
    c.climb(70, 8, 50, kerbs="both")
    c.road_straight(30, 50).checkpoint(-25)
    c.beam(50, 5, 38, rails="both").star(-25)
    c.arc(-70, 40, 40, bank=12, kerbs="both")
    c.road_straight(40, 45).checkpoint(-35)
    c.guarded_lift(7, 9)
    c.road_straight(40, 45).checkpoint(-35)
    c.shrink_tunnel(24, 40).star(-12)
    c.road_straight(40, 55).checkpoint(-30)
    c.signature_here()
    c.arc(180, 40, 52, bank=60, lead=12, name="HighWall").star(0)
    c.checkpoint()
    c.rockfall(50, boulders=4, spacing=24).star(-15)
    c.checkpoint(-5)
    c.road_straight(60, 90, kerbs="both")
    c.leap(100, lip=10, drop=12.0, slow=0.4, name="BigAir").star(-60)
    c.checkpoint(-50)
    c.arc(-60, 55, 45, bank=12, kerbs="both")
    c.road_straight(40, 50).finish_view(-30)
    c.hidden_bridge(20, 45, lead=40).star(-10)
    c.road_straight(40, 45).stop_board(-5)
    c.finish_line()
    return c


CLASSIC = [classic_01, classic_02, classic_03, classic_04, classic_05, classic_06, classic_07, classic_08,
           classic_09, classic_10, classic_11, classic_12, classic_13, classic_14, classic_15]
