#include "vorbeo/VideoDecoder.h"

#include <cmath>
#include <cstdlib>
#include <string>

TVideoDecoder::TVideoDecoder(TDemuxer& demuxer, int serial) : demuxer_(demuxer), serial_(serial)
{
    th_info_init(&info_);
    th_comment_init(&comment_);
}

TVideoDecoder::~TVideoDecoder()
{
    th_decode_free(decoder_);
    th_setup_free(setup_);
    th_comment_clear(&comment_);
    th_info_clear(&info_);
}

bool TVideoDecoder::Identify(ogg_packet& packet)
{
    return th_decode_headerin(&info_, &comment_, &setup_, &packet) > 0;
}

bool TVideoDecoder::ReadHeaders()
{
    constexpr int OtherHeaders = 2;
    bool accepted = IsShowable();
    for (int header = 0; accepted && header < OtherHeaders; ++header) {
        ogg_packet packet;
        if (!demuxer_.NextPacket(serial_, packet)) {
            PrintError("End of source stream while searching for codec headers.\n");
            return false;
        }
        accepted = Identify(packet);
    }
    decoder_ = accepted ? th_decode_alloc(&info_, setup_) : nullptr;
    if (!decoder_)
        PrintError("Error parsing Theora stream headers; corrupt stream?\n");
    return decoder_;
}

bool TVideoDecoder::IsShowable() const
{
    constexpr int64_t MostPixels = 4096 * 2304;
    constexpr double ShortestPeriodMs = 1;
    constexpr double LongestPeriodMs = 60'000;
    return info_.pixel_fmt == TH_PF_420 && info_.pic_width > 0 && info_.pic_height > 0 &&
           int64_t(info_.frame_width) * info_.frame_height <= MostPixels && Rate().PeriodMs() >= ShortestPeriodMs &&
           Rate().PeriodMs() <= LongestPeriodMs;
}

bool TVideoDecoder::AttachAlpha(AlphaMaskStream alpha, int serial)
{
    if (alpha.Width() != int(info_.pic_width) || alpha.Height() != int(info_.pic_height))
        return false;
    alpha_ = std::move(alpha);
    alphaSerial_ = serial;
    return true;
}

VideoConfig TVideoDecoder::Config() const
{
    const int width = int(info_.pic_width);
    const int height = int(info_.pic_height);
    return {.HasVideo = 1,
            .HasAlpha = alpha_.has_value(),
            .VideoSerial = serial_,
            .AlphaSerial = alphaSerial_,
            .Width = width,
            .Height = height,
            .BytesPerPixel = alpha_ ? 4 : 3,
            .FramesPerSecond = int(std::lrint(Rate().PerSecond())),
            .FramePeriod = int(std::lrint(Rate().PeriodMs())),
            .ReservedFlag = 1,
            .ComposeAlpha = 1,
            .DestWidth = width,
            .DestHeight = height,
            .Loop = 1};
}

// The name is matched as written, and a later comment of the same name wins.
int TVideoDecoder::CommentValue(std::string_view name) const
{
    int value = 0;
    for (int index = 0; index < comment_.comments; ++index) {
        const std::string_view comment(comment_.user_comments[index], size_t(comment_.comment_lengths[index]));
        if (comment.size() > name.size() && comment.starts_with(name) && comment[name.size()] == '=')
            value = int(std::strtol(std::string(comment.substr(name.size() + 1)).c_str(), nullptr, 10));
    }
    return value;
}

// The masks go in step with the video's packets, whether these are decoded or not.
bool TVideoDecoder::NextPacket(ogg_packet& packet)
{
    if (alpha_)
        DecodeMask(*alpha_);
    do {
        if (!demuxer_.NextPacket(serial_, packet))
            return false;
    } while (th_packet_isheader(&packet));
    ++frameNumber_;
    return true;
}

void TVideoDecoder::DecodeMask(AlphaMaskStream& alpha)
{
    ogg_packet packet;
    bool found = demuxer_.NextPacket(alphaSerial_, packet);
    if (found && packet.b_o_s)
        found = demuxer_.NextPacket(alphaSerial_, packet);
    if (found)
        alpha.DecodeAlphaPacket({packet.packet, size_t(packet.bytes)});
    else if (Options().PrintMissingPages)
        Print("No Alpha page accessible!\n");
}

// An empty or damaged packet leaves the picture as it is, so the frame is repeated.
void TVideoDecoder::DecodePacket(const ogg_packet& packet)
{
    if (th_decode_packetin(decoder_, &packet, nullptr) == 0)
        hasPicture_ = true;
}

bool TVideoDecoder::DecodeNext()
{
    ogg_packet packet;
    if (!NextPacket(packet))
        return false;
    DecodePacket(packet);
    return true;
}

bool TVideoDecoder::DecodeNextKeyFrame()
{
    ogg_packet packet;
    do {
        if (!NextPacket(packet))
            return false;
    } while (th_packet_iskeyframe(&packet) != 1);
    DecodePacket(packet);
    return true;
}

bool TVideoDecoder::SkipTo(int frame)
{
    std::vector<std::vector<uint8_t>> sinceKeyFrame;
    for (frameNumber_ = -1; frameNumber_ + 1 < frame;) {
        ogg_packet packet;
        if (!NextPacket(packet))
            return false;
        if (th_packet_iskeyframe(&packet) == 1)
            sinceKeyFrame.clear();
        sinceKeyFrame.emplace_back(packet.packet, packet.packet + packet.bytes);
    }
    Print("Seek: Theora Frame %d with key offset %d\n", frame, int(sinceKeyFrame.size()));
    for (std::vector<uint8_t>& bytes : sinceKeyFrame) {
        const ogg_packet packet{.packet = bytes.data(), .bytes = long(bytes.size()), .granulepos = -1};
        DecodePacket(packet);
    }
    return true;
}

void TVideoDecoder::Convert(TPixels& frame)
{
    // The decoder's planes point nowhere before its first picture.
    if (!hasPicture_) {
        frame.assign(size_t(info_.pic_width) * info_.pic_height, alpha_ ? 0 : OpaqueBlack);
        return;
    }
    th_ycbcr_buffer planes;
    th_decode_ycbcr_out(decoder_, planes);
    const TYCbCrPicture picture{.Y = {planes[0].data, planes[0].stride},
                                .Cb = {planes[1].data, planes[1].stride},
                                .Cr = {planes[2].data, planes[2].stride},
                                .Left = int(info_.pic_x),
                                .Top = int(info_.pic_y),
                                .Width = int(info_.pic_width),
                                .Height = int(info_.pic_height)};
    if (alpha_ && !alpha_->Mask().empty())
        ConvertFrameWithAlpha(picture, alpha_->Mask(), frame);
    else
        ConvertFrame(picture, frame);
}

void TVideoDecoder::SwitchOff()
{
    demuxer_.Ignore(serial_);
    if (alpha_)
        demuxer_.Ignore(alphaSerial_);
}
