#include "platform/renderDevice.h"

namespace platform {

unsigned bytesPerPixel(PixelFormat format)
{
    return format == PixelFormat::A8R8G8B8 ? 4 : 2;
}

unsigned vertexSize(uint32_t layout)
{
    unsigned size = 0;
    if (layout & vertex::PositionRHW)
        size += 16;
    else if (layout & vertex::Position)
        size += 12;
    else
        return 0;
    if (layout & vertex::Blend3Indexed)
        size += 16;
    if (layout & vertex::Normal)
        size += 12;
    if (layout & vertex::Color)
        size += 4;
    if (layout & vertex::Tex1)
        size += 8;
    return size;
}

uint32_t defaultRenderState(RenderState state)
{
    switch (state) {
    case RenderState::SrcBlend: return uint32_t(BlendFactor::One);
    case RenderState::DestBlend: return uint32_t(BlendFactor::Zero);
    case RenderState::AlphaFunc: return uint32_t(CompareFunc::Always);
    case RenderState::Cull: return uint32_t(CullMode::CounterClockwise);
    case RenderState::DepthTest: return 1;
    case RenderState::DepthWrite: return 1;
    case RenderState::DepthFunc: return uint32_t(CompareFunc::LessEqual);
    case RenderState::ColorWriteMask: return 0xF;
    case RenderState::StencilFunc: return uint32_t(CompareFunc::Always);
    case RenderState::StencilMask: return 0xFFFFFFFFu;
    case RenderState::StencilWriteMask: return 0xFFFFFFFFu;
    case RenderState::Lighting: return 1;
    case RenderState::ConstantColor: return 0xFFFFFFFFu;
    default: return 0;
    }
}

uint32_t defaultStageState(unsigned stage, StageState state)
{
    switch (state) {
    case StageState::ColorOp: return uint32_t(stage == 0 ? Combine::Modulate : Combine::Disable);
    case StageState::AlphaOp: return uint32_t(stage == 0 ? Combine::SelectTexture : Combine::Disable);
    case StageState::AddressU:
    case StageState::AddressV: return uint32_t(Address::Wrap);
    default: return uint32_t(Filter::Point);
    }
}

} // namespace platform
