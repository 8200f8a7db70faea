/*
 * Publishes sound to Lua: the engine's clip and source types, the listener volume, and the
 * SoundManager singleton with its base. Clip and source come first because a script that plays a
 * sound gets an AudioSource back and can go on to change its volume, pitch or loop, or stop it.
 */
#include "assets/sound_manager.hpp"
#include "audio/audio_clip.hpp"
#include "audio/audio_source.hpp"
#include "audio/audio_system.hpp"
#include "luabind/class_builder.hpp"
#include "script_api/script_api.hpp"

namespace Core::Lua {

namespace {

// The noexcept is part of the type, so a cast to Getter compiles only for an accessor that is
// itself noexcept.
template <typename C, typename V>
using Getter = V (C::*)() const noexcept;
// V is the setter's exact parameter type, as with the clip setter, which takes its shared_ptr by
// value.
template <typename C, typename V>
using Setter = void (C::*)(V);

}  // namespace

void BindSoundApi(LuaBind::LuaState& state) {
    using Audio::AudioClip;
    using Audio::AudioSource;
    using LuaBind::ClassBuilder;
    using Sound::SoundManager;

    // The engine's audio types that the sound manager hands out.
    ClassBuilder<AudioClip>(state, "Engine", "AudioClip")
        .Base<Engine::Object>()
        .Property<&AudioClip::Length>("length")
        .Property<&AudioClip::Frequency>("frequency")
        .Property<&AudioClip::Channels>("channels")
        .Property<&AudioClip::Samples>("samples");
    // Clip, Volume, Pitch and Loop each name both a getter and a setter, so the bare address would
    // be ambiguous and a cast picks each one. isPlaying and time have no setter beside them.
    ClassBuilder<AudioSource>(state, "Engine", "AudioSource")
        .Base<Engine::Component>()
        .Property<static_cast<const std::shared_ptr<AudioClip>& (AudioSource::*)() const noexcept>(
                      &AudioSource::Clip),
                  static_cast<Setter<AudioSource, std::shared_ptr<AudioClip>>>(&AudioSource::Clip)>("clip")
        .Property<static_cast<Getter<AudioSource, float>>(&AudioSource::Volume),
                  static_cast<Setter<AudioSource, float>>(&AudioSource::Volume)>("volume")
        .Property<static_cast<Getter<AudioSource, float>>(&AudioSource::Pitch),
                  static_cast<Setter<AudioSource, float>>(&AudioSource::Pitch)>("pitch")
        .Property<static_cast<Getter<AudioSource, bool>>(&AudioSource::Loop),
                  static_cast<Setter<AudioSource, bool>>(&AudioSource::Loop)>("loop")
        .Property<&AudioSource::IsPlaying>("isPlaying")
        .Property<&AudioSource::Time>("time")
        .Method<&AudioSource::Play>("Play")
        .Method<&AudioSource::Stop>("Stop")
        .Method<&AudioSource::Pause>("Pause")
        .Method<&AudioSource::UnPause>("UnPause");
    // These casts are to plain function pointers, not member pointers: the volume belongs to the
    // audio system and needs no listener object.
    LuaBind::Library(state, "Engine", "AudioListener")
        .Property<static_cast<float (*)() noexcept>(&Audio::AudioSystem::ListenerGain),
                  static_cast<void (*)(float)>(&Audio::AudioSystem::ListenerGain)>("volume");

    using Base = ComponentSingleton<SoundManager>;
    // In `.Base<Base>()` further down, the first Base is the builder's method and the second is
    // this alias.
    ClassBuilder<Base>(state, "Core", "ComponentSingleton_Core_Sound_SoundManager")
        .Base<Engine::Component>()
        .Function<&Base::GetInstance>("GetInstance")
        .Property<&Base::Instance>("Instance")
        .Method<&Base::RegisterSelf>("RegisterSelf")
        .Method<&Base::Dispose>("Dispose");
    // A member pointer carries no default arguments, so each shorter call needs an overload of its
    // own. PlaySound(path, 0.5) reaches the two-argument form, while Params describes the longest
    // one.
    ClassBuilder<SoundManager>(state, "Core.Sound", "SoundManager")
        .Base<Base>()
        .Overloads<static_cast<AudioSource* (SoundManager::*)(const std::string&, float, float)>(
                       &SoundManager::PlaySound),
                   static_cast<AudioSource* (SoundManager::*)(const std::string&, float)>(
                       &SoundManager::PlaySound),
                   static_cast<AudioSource* (SoundManager::*)(const std::string&)>(&SoundManager::PlaySound)>(
            "PlaySound")
        .Params("soundPath, volume, pitch")
        .Doc(
            "Plays the sound at its full asset path in the \"Sound\" group "
            "(\"Assets/MainGame/Sounds/merge.wav\"); nil, with a warning, when there is none.")
        .Method<&SoundManager::LoadSound>("LoadSound")
        .Params("soundPath")
        .Method<&SoundManager::SetSoundVolume>("SetSoundVolume")
        .Params("volume")
        .Method<&SoundManager::SetMute>("SetMute")
        .Params("muted")
        .Method<&SoundManager::StopAllSounds>("StopAllSounds")
        .Method<&SoundManager::ClearUnusedSounds>("ClearUnusedSounds");
}

}  // namespace Core::Lua
