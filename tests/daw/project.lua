-- A tone on a track, ducked by noise from a bus: learn, edit, save, close, load, and compare.

local folder = os.getenv ("HOME") .. "/project"
local parameterNames = { "Mireling", "Bypass On/Off", "Learning On/Off", "Sidechain Profile", "Lower Frequency",
                         "Resolution", "Speed", "Upper Frequency" }

local function waitUntil (what, condition)
    for _ = 1, 900 do
        if condition () then return end
        ARDOUR.LuaAPI.usleep (100000)
    end
    error ("Gave up waiting until " .. what)
end

local function indexOf (processor, name)
    local plugin = processor:to_insert ():plugin (0)
    for index = 0, plugin:parameter_count () - 1 do
        local port, isControl = plugin:nth_parameter (index, false)
        if isControl[2] and plugin:parameter_label (port) == name then return index end
    end
    error ("There is no parameter " .. name)
end

local function get (processor, name)
    return (ARDOUR.LuaAPI.get_processor_param (processor, indexOf (processor, name)))
end

local function set (processor, name, value)
    assert (ARDOUR.LuaAPI.set_processor_param (processor, indexOf (processor, name), value))
end

local function append (route, processor)
    assert (not processor:isnil (), "A plug-in did not load")
    assert (route:add_processor_by_index (processor, -1, nil, true) == 0)
    return processor
end

local function levelOf (route)
    return route:peak_meter ():meter_level (0, ARDOUR.MeterType.MeterPeak)
end

local function build (session)
    local function newTrack (name)
        return session:new_audio_track (2, 2, nil, 1, name, ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal,
                                        false):front ()
    end

    local music, voice = newTrack ("Music"), newTrack ("Voice")
    append (music, ARDOUR.LuaAPI.new_luaproc (session, "SinGen"))
    append (voice, ARDOUR.LuaAPI.new_luaproc (session, "SinGen"))

    local ducker = append (music, ARDOUR.LuaAPI.new_plugin (session, "vellMirel", ARDOUR.PluginType.VST3, ""))
    music:add_sidechain (ducker)

    local sidechain = ducker:to_insert ():sidechain_input ()
    for channel = 0, sidechain:n_ports ():n_audio () - 1 do
        assert (sidechain:audio (channel):connect (voice:output ():audio (channel):name ()) == 0)
    end

    return music, ducker
end

AudioEngine:set_backend ("None (Dummy)", "", "")

local session = assert (create_session (folder, "project", 48000))
local music, ducker = build (session)
local dryLevel = -18

waitUntil ("the tone plays unducked", function () return math.abs (levelOf (music) - dryLevel) < 0.1 end)

set (ducker, "Learning On/Off", 1)
waitUntil ("learning has set the speed", function () return math.abs (get (ducker, "Speed") - 0.68) < 0.001 end)
waitUntil ("learning is off", function () return get (ducker, "Learning On/Off") == 0 end)
waitUntil ("the level drops", function () return levelOf (music) < dryLevel - 1 end)

local halfDucked = levelOf (music)
set (ducker, "Mireling", 0.9)
set (ducker, "Speed", 0.25)
waitUntil ("the level drops further", function () return levelOf (music) < halfDucked - 3 end)

-- Steady over a second of audio, however slowly that is processed.
local duckedLevel, since = math.huge, 0
waitUntil ("the level has settled", function ()
    local now = AudioEngine:processed_samples ()
    if math.abs (levelOf (music) - duckedLevel) > 0.1 then duckedLevel, since = levelOf (music), now end
    return now - since > 48000
end)

local values = {}
for _, name in ipairs (parameterNames) do values[name] = get (ducker, name) end

assert (session:save_state ("", false, false, false, false, false) == 0)
music, ducker, session = nil, nil, nil
collectgarbage ()
close_session ()

session = assert (load_session (folder, "project"))
music = session:route_by_name ("Music")
ducker = music:nth_plugin (1)

waitUntil ("the reloaded project ducks as before", function () return math.abs (levelOf (music) - duckedLevel) < 0.3 end)
local start = AudioEngine:processed_samples ()
waitUntil ("two more seconds have played", function () return AudioEngine:processed_samples () - start > 96000 end)
assert (math.abs (levelOf (music) - duckedLevel) < 0.3, "The reloaded project does not hold its level")

for name, value in pairs (values) do
    assert (math.abs (get (ducker, name) - value) < 1e-4, name .. " has changed")
end

music, ducker, session = nil, nil, nil
collectgarbage ()
close_session ()
print (string.format ("The project has passed: %.1f dB dry, %.1f dB ducked", dryLevel, duckedLevel))
