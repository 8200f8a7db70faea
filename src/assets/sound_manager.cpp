#include "assets/sound_manager.hpp"

#include <algorithm>
#include <cmath>

#include "assets/asset_manager.hpp"
#include "assets/resources_manager.hpp"
#include "base/log.hpp"
#include "engine/node.hpp"

namespace Core::Sound {

void SoundManager::OnInitial() {
    // Bundles hand out sounds as playable clips from here on.
    Audio::RegisterClipLoader();
    assetManager = FS::ResourcesManager::Instance()->Get("Sound");
}

Audio::AudioSource* SoundManager::PlaySound(const std::string& soundName, float volume, float pitch) {
    if (isMuted || soundVolume <= 0) return nullptr;
    auto clip = LoadSound(soundName);
    if (!clip) {
        Engine::Log::Warning("音效资源不存在: " + soundName);
        return nullptr;
    }
    Audio::AudioSource* source = GetAudioSource();
    source->Clip(std::move(clip));
    source->Volume(soundVolume * volume);
    source->Pitch(pitch);
    source->Loop(false);
    source->Play();
    return source;
}

std::shared_ptr<Audio::AudioClip> SoundManager::LoadSound(const std::string& soundPath) {
    if (auto it = soundCache.find(soundPath); it != soundCache.end()) {
        if (!it->second->IsDestroyed()) return it->second;
        soundCache.erase(it);
    }
    if (!assetManager) return nullptr;
    auto asset = assetManager->Load<Audio::AudioClip>(soundPath);
    auto clip = asset ? asset->Get<Audio::AudioClip>() : nullptr;
    if (!clip) return nullptr;
    soundCache.emplace(soundPath, clip);
    return clip;
}

Audio::AudioSource* SoundManager::GetAudioSource() {
    for (const auto& handle : audioSourcePool) {
        // A source whose node a script destroyed is skipped; the pool itself never shrinks.
        if (Audio::AudioSource* source = handle.Get(); source && !source->IsPlaying()) return source;
    }
    Engine::Node* node = Engine::Node::Create("SoundPlayer", GetNode());
    auto* source = node->AddComponent<Audio::AudioSource>();
    source->PlayOnAwake(false);
    audioSourcePool.emplace_back(source);
    return source;
}

void SoundManager::SetSoundVolume(float volume) {
    const float next = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    // Sources playing under a master volume of 0 have lost their own share and stay silent.
    if (soundVolume > 0) {
        for (const auto& handle : audioSourcePool) {
            Audio::AudioSource* source = handle.Get();
            if (source && source->IsPlaying()) source->Volume(source->Volume() / soundVolume * next);
        }
    }
    soundVolume = next;
}

void SoundManager::SetMute(bool muted) {
    isMuted = muted;
    if (muted) StopAllSounds();
}

void SoundManager::StopAllSounds() {
    for (const auto& handle : audioSourcePool) {
        if (Audio::AudioSource* source = handle.Get()) source->Stop();
    }
}

void SoundManager::ClearUnusedSounds() {
    std::vector<const Audio::AudioClip*> playing;
    for (const auto& handle : audioSourcePool) {
        Audio::AudioSource* source = handle.Get();
        if (source && source->IsPlaying() && source->Clip()) playing.push_back(source->Clip().get());
    }
    std::erase_if(soundCache, [&](const auto& entry) {
        return std::find(playing.begin(), playing.end(), entry.second.get()) == playing.end();
    });
    // The engine keeps every loaded asset with its bundle for the life of the process, as the "Sound"
    // group's own cache does, so there is nothing further to unload.
}

}  // namespace Core::Sound
